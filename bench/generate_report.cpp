// Writes a synthetic frequency-response report for benchmarking quarvel.
//
// The report has the same layout as the example reports: one acceleration
// block per frequency of the sweep, then one bar stress block per frequency,
// then the closing warnings line. The values come from a small modal model
// (a handful of damped modes excited through the base) with a little random
// noise on top, so they vary smoothly with frequency and node like a real
// run does. The output depends only on the options: the same options give
// the same bytes with any compiler and standard library.
//
//   generate_report [--output FILE] [--megabytes M] [--seed N] [--nodes N]
//                   [--elements N] [--crlf] [--magnitude-phase]
//                   [--stress-fields W.D] [--record-fields W.D]
//
// Complex values are printed as real and imaginary parts, or with
// --magnitude-phase as magnitudes and phase angles in degrees: the same
// model either way.
//
// Reals stand in fixed-width fields, by default 15 characters with six
// digits after the point ("%15.6E"), as the solver prints node records and
// bar stresses. --stress-fields 14.4 prints the stress lines as solvers
// print element stresses of large models: four-digit mantissas in fields
// of 14, the identifier in ten characters and the second line indented to
// the first value; --record-fields does the same for the node records.

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr std::string_view kTitle =
    "     BRACKET ASSEMBLY - SYNTHETIC BASE EXCITATION SWEEP                     "
    "JANUARY  14, 2027    PAGE ";
constexpr std::string_view kBlank = " ";
constexpr std::string_view kFrequencyLead =
    "     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY ";
constexpr std::string_view kAccelerationHeader =
    "                             C O M P L E X   A C C E L E R A T I O N S";
constexpr std::string_view kStressHeader =
    "                 C O M P L E X   S T R E S S E S   I N   B A R   E L E M E N T S";
constexpr std::string_view kRealImaginary =
    "                                                (REAL/IMAGINARY)";
constexpr std::string_view kMagnitudePhase =
    "                                                (MAGNITUDE/PHASE)";
constexpr std::string_view kAccelerationColumns =
    "      POINT ID.   CODE      T1             T2             T3             R1"
    "             R2             R3";
constexpr std::string_view kStressColumns =
    "    ELEMENT       END-A S1       END-A S2       END-A S3       END-A S4"
    "         AXIAL       END-B S1       END-B S2       END-B S3";
constexpr std::string_view kStressIdColumn = "      ID.";
constexpr std::string_view kMaximumLine =
    "      MAXIMUM      END-A   0.000000E+00    END-B   0.000000E+00";
constexpr std::string_view kClosingLine = "     TOTAL WARNINGS =     0";

constexpr int kDofs = 6;         // T1 T2 T3 R1 R2 R3
constexpr int kStressValues = 8; // END-A S1..S4, AXIAL, END-B S1..S3
constexpr int kModes = 8;
constexpr int kFirstElementId = 101;
constexpr int kNodeCode = 1;
constexpr std::size_t kNodeLead = 21;           // "   %10d %7d"
constexpr std::size_t kElementLead = 11;        // "   %8d", before the default fields
constexpr std::size_t kOtherElementLead = 10;   // "%10d", before fields of another shape

// A fixed-width field: printf("%*.*E", width, digits), always with a blank
// before the number.
struct FieldShape {
    std::size_t width;
    int digits;
    bool operator==(const FieldShape&) const = default;
};
constexpr FieldShape kDefaultField{15, 6};
constexpr double kSweepSpanHz = 2000.0;         // aimed-for last frequency

// ---------------------------------------------------------------------------
// Output buffer. Lines are assembled in a large block of memory and handed to
// fwrite whole, which keeps the generator well ahead of the disk.

class Writer {
public:
    Writer(std::FILE* file, bool crlf) : file_(file), crlf_(crlf), buffer_(kCapacity) {}

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Room for at least `bytes` more characters, then a pointer to them.
    char* reserve(std::size_t bytes) {
        if (used_ + bytes > buffer_.size()) {
            flush();
            if (bytes > buffer_.size()) buffer_.resize(bytes);
        }
        return buffer_.data() + used_;
    }
    void commit(std::size_t bytes) { used_ += bytes; }

    void text(std::string_view s) {
        char* out = reserve(s.size());
        std::memcpy(out, s.data(), s.size());
        commit(s.size());
    }
    std::string_view line_end() const { return crlf_ ? std::string_view("\r\n") : std::string_view("\n"); }
    void end_line() { text(line_end()); }
    void line(std::string_view s) {
        text(s);
        end_line();
    }

    // A record of two lines of `length` characters, committed with their
    // line ends and with the second line's first `lead` characters blank:
    // the caller fills in the rest of both lines.
    struct LinePair {
        char* first;
        char* second;
    };
    LinePair line_pair(std::size_t length, std::size_t lead) {
        const std::string_view eol = line_end();
        char* p = reserve(2 * (length + eol.size()));
        char* q = p + length + eol.size();
        std::memset(q, ' ', lead);
        std::memcpy(p + length, eol.data(), eol.size());
        std::memcpy(q + length, eol.data(), eol.size());
        commit(2 * (length + eol.size()));
        return {p, q};
    }

    void flush() {
        if (used_ == 0) return;
        if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) failed_ = true;
        written_ += used_;
        used_ = 0;
    }

    bool failed() const { return failed_; }
    std::uint64_t written() const { return written_ + used_; }

private:
    static constexpr std::size_t kCapacity = std::size_t{8} << 20;
    std::FILE* file_;
    bool crlf_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

// ---------------------------------------------------------------------------
// Number fields.

constexpr std::array<double, 23> kExactPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// value * 10^shift, dividing for negative shifts so that small values stay
// accurate (10^-k is not exact in binary, 10^k is for k <= 22).
double scale_by_power_of_ten(double value, int shift) {
    while (shift > 22) {
        value *= 1e22;
        shift -= 22;
    }
    while (shift < -22) {
        value /= 1e22;
        shift += 22;
    }
    return shift >= 0 ? value * kExactPowers[static_cast<std::size_t>(shift)]
                      : value / kExactPowers[static_cast<std::size_t>(-shift)];
}

// Writes `value` exactly as printf("%*.*E", width, digits) would: `width`
// characters, right aligned; the caller's widths leave room for the
// number. Magnitudes are kept below 1e99 and those under 1e-99 print as
// zero, so the exponent always has two digits.
void put_real(char* out, std::size_t width, int digits, double value) {
    const bool negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (!(magnitude < 1e99)) magnitude = 9.999999e98;
    const double lowest = kExactPowers[static_cast<std::size_t>(digits)];  // the smallest mantissa, 10^digits

    std::uint64_t mantissa = 0; // digits + 1 digits
    int exponent = 0;
    if (magnitude >= 1e-99) {
        exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        double scaled = scale_by_power_of_ten(magnitude, digits - exponent);
        if (scaled < lowest - 0.5) { // log10 rounded up just below a power of ten
            --exponent;
            scaled = scale_by_power_of_ten(magnitude, digits - exponent);
        }
        // Scaling may be off by an ulp or two, which only matters when the
        // digit after the last is a 5 and nothing follows; leave those to
        // printf.
        if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6) {
            char exact[64];
            std::snprintf(exact, sizeof exact, "%*.*E", static_cast<int>(width), digits, value);
            std::memcpy(out, exact, width);
            return;
        }
        mantissa = static_cast<std::uint64_t>(std::llround(scaled));
        if (static_cast<double>(mantissa) >= 10.0 * lowest) { // rounded up to the next power of ten
            mantissa /= 10;
            ++exponent;
        }
    }

    const std::size_t length = static_cast<std::size_t>(digits) + 6; // d.ddddE+dd
    char* p = out + width - length;
    std::memset(out, ' ', width - length);
    if (negative) p[-1] = '-';
    for (int i = digits + 1; i >= 2; --i) {
        p[i] = static_cast<char>('0' + mantissa % 10);
        mantissa /= 10;
    }
    p[0] = static_cast<char>('0' + mantissa);
    p[1] = '.';
    const unsigned exponent_digits = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    p[length - 4] = 'E';
    p[length - 3] = exponent < 0 ? '-' : '+';
    p[length - 2] = static_cast<char>('0' + exponent_digits / 10);
    p[length - 1] = static_cast<char>('0' + exponent_digits % 10);
}

// Writes `value` right-aligned in `width` characters, like printf("%*d").
void put_int(char* out, std::size_t width, std::uint64_t value) {
    std::memset(out, ' ', width);
    std::size_t i = width;
    do {
        out[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && i > 0);
}

std::size_t decimal_width(std::uint64_t value) {
    std::size_t width = 1;
    while (value >= 10) {
        value /= 10;
        ++width;
    }
    return width;
}

// ---------------------------------------------------------------------------
// Random numbers. Only the raw engine output is used (its sequence is fixed by
// the standard); the distributions below are written out here because the
// standard library ones differ between implementations.

class Noise {
public:
    explicit Noise(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Roughly bell-shaped in (-1, 1): the mean of two uniforms, centred.
    double jitter() { return uniform() + uniform() - 1.0; }

private:
    std::mt19937_64 engine_;
};

// ---------------------------------------------------------------------------
// The modal model.

struct Mode {
    double frequency;
    double damping;
};

struct Model {
    std::vector<Mode> modes;
    std::array<double, kDofs> base{};  // base acceleration, real, per dof
    // participation[(node * kDofs + dof) * kModes + mode]
    std::vector<double> participation;
    // static stress and modal participation of each element value
    std::vector<double> static_stress;        // [element * kStressValues + value]
    std::vector<double> stress_participation; // [(element * kStressValues + value) * kModes + mode]
};

constexpr double kPi = 3.14159265358979323846;

Model build_model(Noise& noise, int nodes, int elements) {
    Model model;

    // Natural frequencies spread over the sweep, lightly damped.
    double frequency = noise.uniform(35.0, 60.0);
    for (int k = 0; k < kModes; ++k) {
        model.modes.push_back({frequency, noise.uniform(0.01, 0.05)});
        frequency *= noise.uniform(1.35, 1.75);
    }

    // Mostly vertical base shake with some cross-axis content.
    model.base = {noise.uniform(-0.05, 0.05), noise.uniform(-0.05, 0.05), 1.0,
                  noise.uniform(-3e-3, 3e-3), noise.uniform(-3e-3, 3e-3), noise.uniform(-1e-3, 1e-3)};

    // Mode shapes along the structure, clamped at node 1 (the base), with a
    // different mix of each mode in every direction.
    std::array<double, kDofs * kModes> weight{};
    for (double& w : weight) w = noise.uniform(-1.0, 1.0);
    const std::size_t node_count = static_cast<std::size_t>(nodes);
    model.participation.resize(node_count * kDofs * kModes);
    for (std::size_t n = 0; n < node_count; ++n) {
        const double x = nodes > 1 ? static_cast<double>(n) / static_cast<double>(nodes - 1) : 0.0;
        for (int d = 0; d < kDofs; ++d) {
            for (int k = 0; k < kModes; ++k) {
                const double shape = std::sin((static_cast<double>(k) + 0.5) * kPi * x);
                const double fade = 1.0 / (1.0 + 0.4 * static_cast<double>(k));
                model.participation[(n * kDofs + static_cast<std::size_t>(d)) * kModes +
                                    static_cast<std::size_t>(k)] =
                    weight[static_cast<std::size_t>(d * kModes + k)] * shape * fade;
            }
        }
    }

    // Bar stresses: bending at the four recovery points of each end has the
    // pattern +a, +a/2, -a/2, -a; the axial stress is a fraction of it.
    const std::size_t element_count = static_cast<std::size_t>(elements);
    model.static_stress.resize(element_count * kStressValues);
    model.stress_participation.resize(element_count * kStressValues * kModes);
    constexpr std::array<double, kStressValues> pattern = {1.0, 0.5, -0.5, -1.0, 0.1, 0.9, 0.45, -0.45};
    for (std::size_t e = 0; e < element_count; ++e) {
        // Element centres along the structure; none sits exactly at the free
        // end, where the dynamic bending would vanish.
        const double x = (static_cast<double>(e) + 0.5) / static_cast<double>(elements);
        const double magnitude = noise.uniform(20.0, 400.0);
        const double level = noise.uniform() < 0.5 ? -magnitude : magnitude;
        std::array<double, kModes> share{};
        for (int k = 0; k < kModes; ++k) {
            share[static_cast<std::size_t>(k)] =
                std::cos((static_cast<double>(k) + 0.5) * kPi * x) * noise.uniform(0.3, 1.5) /
                (1.0 + 0.3 * static_cast<double>(k));
        }
        for (std::size_t v = 0; v < kStressValues; ++v) {
            const double end_b = v >= 5 ? noise.uniform(0.7, 1.0) : 1.0;
            model.static_stress[e * kStressValues + v] = level * pattern[v] * end_b;
            for (std::size_t k = 0; k < kModes; ++k) {
                model.stress_participation[(e * kStressValues + v) * kModes + k] =
                    share[k] * (v == 4 ? noise.uniform(0.5, 2.0) : 1.0);
            }
        }
    }
    return model;
}

// Dynamic amplification of each mode at `frequency`: zero at rest, a peak of
// about 1/(2 zeta) at resonance with a quarter-turn of phase.
std::array<Complex, kModes> modal_response(const Model& model, double frequency) {
    std::array<Complex, kModes> h{};
    for (std::size_t k = 0; k < kModes; ++k) {
        const double r = frequency / model.modes[k].frequency;
        const Complex denominator(1.0 - r * r, -2.0 * model.modes[k].damping * r);
        h[k] = (r * r) / denominator;
    }
    return h;
}

// ---------------------------------------------------------------------------
// Report pages.

struct Layout {
    int nodes;
    int elements;
    bool crlf;
    bool magnitude_phase;
    FieldShape record = kDefaultField; // the node records' reals
    FieldShape stress = kDefaultField; // the stress lines' reals

    std::size_t element_lead() const { return stress == kDefaultField ? kElementLead : kOtherElementLead; }
    std::size_t record_length() const { return kNodeLead + kDofs * record.width; }
    std::size_t stress_length() const { return element_lead() + kStressValues * stress.width; }
};

std::string_view form_line(const Layout& layout) { return layout.magnitude_phase ? kMagnitudePhase : kRealImaginary; }

// The two printed numbers of a complex value in the block's form, each in
// a field of `shape`.
void put_complex(char* first, char* second, Complex value, const Layout& layout, FieldShape shape) {
    if (!layout.magnitude_phase) {
        put_real(first, shape.width, shape.digits, value.real());
        put_real(second, shape.width, shape.digits, value.imag());
        return;
    }
    double phase = std::arg(value) * (180.0 / 3.14159265358979323846);
    if (phase < 0.0) phase += 360.0;
    put_real(first, shape.width, shape.digits, std::abs(value));
    put_real(second, shape.width, shape.digits, phase);
}

// The column heading over fields of another shape than the default: the
// lead's heading, then each label right-aligned in its field.
std::string column_heading(std::string_view lead_heading, std::size_t lead, std::size_t width,
                           const std::vector<std::string_view>& labels) {
    std::string heading(lead + labels.size() * width, ' ');
    heading.replace(0, lead_heading.size(), lead_heading);
    for (std::size_t k = 0; k < labels.size(); ++k)
        heading.replace(lead + (k + 1) * width - labels[k].size(), labels[k].size(), labels[k]);
    return heading;
}

std::string acceleration_columns(const Layout& layout) {
    if (layout.record == kDefaultField) return std::string(kAccelerationColumns);
    return column_heading("      POINT ID.   CODE", kNodeLead, layout.record.width,
                          {"T1", "T2", "T3", "R1", "R2", "R3"});
}

std::string stress_columns(const Layout& layout) {
    if (layout.stress == kDefaultField) return std::string(kStressColumns);
    return column_heading("   ELEMENT", kOtherElementLead, layout.stress.width,
                          {"END-A S1", "END-A S2", "END-A S3", "END-A S4", "AXIAL", "END-B S1", "END-B S2",
                           "END-B S3"});
}

std::size_t page_width(std::uint64_t pages) { return std::max<std::size_t>(5, decimal_width(pages)); }

void write_page_top(Writer& out, std::uint64_t page, std::size_t width, double frequency) {
    char* p = out.reserve(kTitle.size() + width);
    std::memcpy(p, kTitle.data(), kTitle.size());
    put_int(p + kTitle.size(), width, page);
    out.commit(kTitle.size() + width);
    out.end_line();
    out.line(kBlank);
    out.text(kFrequencyLead);
    char* f = out.reserve(14);
    put_real(f, 14, 6, frequency);
    out.commit(14);
    out.end_line();
    out.line(kBlank);
}

void write_acceleration_block(Writer& out, const Model& model, Noise& noise, const Layout& layout,
                              std::uint64_t page, std::size_t width, double frequency) {
    write_page_top(out, page, width, frequency);
    out.line(kAccelerationHeader);
    out.line(form_line(layout));
    out.line(kBlank);
    out.line(acceleration_columns(layout));
    out.line(kBlank);

    const std::array<Complex, kModes> h = modal_response(model, frequency);
    const std::size_t line_length = layout.record_length();
    const std::size_t field = layout.record.width;
    for (int node = 1; node <= layout.nodes; ++node) {
        std::array<Complex, kDofs> value{};
        const double* share = &model.participation[static_cast<std::size_t>(node - 1) * kDofs * kModes];
        for (std::size_t d = 0; d < kDofs; ++d) {
            Complex sum(1.0, 0.0);
            for (std::size_t k = 0; k < kModes; ++k) sum += share[d * kModes + k] * h[k];
            const double a = model.base[d];
            // One statement per draw: the order of function arguments is
            // unspecified and the report must not depend on the compiler.
            const double real_noise = 1.0 + 2e-3 * noise.jitter();
            const double imaginary_noise = 1.0 + 2e-3 * noise.jitter();
            value[d] = Complex(a * sum.real() * real_noise, a * sum.imag() * imaginary_noise);
        }

        const auto [p, q] = out.line_pair(line_length, kNodeLead);
        std::memcpy(p, "   ", 3);
        put_int(p + 3, 10, static_cast<std::uint64_t>(node));
        p[13] = ' ';
        put_int(p + 14, 7, kNodeCode);
        for (std::size_t d = 0; d < kDofs; ++d)
            put_complex(p + kNodeLead + d * field, q + kNodeLead + d * field, value[d], layout, layout.record);
    }
    out.line(kBlank);
}

void write_stress_block(Writer& out, const Model& model, Noise& noise, const Layout& layout,
                        std::uint64_t page, std::size_t width, double frequency) {
    write_page_top(out, page, width, frequency);
    out.line(kStressHeader);
    out.line(form_line(layout));
    out.line(kBlank);
    out.line(stress_columns(layout));
    out.line(kStressIdColumn);

    const std::array<Complex, kModes> h = modal_response(model, frequency);
    const std::size_t line_length = layout.stress_length();
    const std::size_t lead = layout.element_lead();
    const std::size_t field = layout.stress.width;
    for (int e = 0; e < layout.elements; ++e) {
        const std::size_t base = static_cast<std::size_t>(e) * kStressValues;
        const auto [p, q] = out.line_pair(line_length, lead);
        put_int(p, lead, static_cast<std::uint64_t>(kFirstElementId + e)); // blanks, then the digits
        for (std::size_t v = 0; v < kStressValues; ++v) {
            const double* share = &model.stress_participation[(base + v) * kModes];
            Complex sum(1.0, 0.0);
            for (std::size_t k = 0; k < kModes; ++k) sum += share[k] * h[k];
            const double s = model.static_stress[base + v];
            // One statement per draw, as above.
            const double real = s * sum.real() * (1.0 + 2e-3 * noise.jitter());
            const double imaginary = s * sum.imag() * (1.0 + 2e-3 * noise.jitter());
            put_complex(p + lead + v * field, q + lead + v * field, Complex(real, imaginary), layout,
                        layout.stress);
        }
    }
    out.line(kMaximumLine);
    out.line(kBlank);
}

// Bytes of one acceleration block plus one stress block (page numbers of
// `width` digits).
std::uint64_t bytes_per_frequency(const Layout& layout, std::size_t width) {
    const std::uint64_t eol = layout.crlf ? 2 : 1;
    const auto l = [eol](std::size_t length) { return static_cast<std::uint64_t>(length) + eol; };
    const std::uint64_t top = l(kTitle.size() + width) + l(kBlank.size()) +
                              l(kFrequencyLead.size() + 14) + l(kBlank.size());
    const std::uint64_t acceleration =
        top + l(kAccelerationHeader.size()) + l(form_line(layout).size()) + l(kBlank.size()) +
        l(acceleration_columns(layout).size()) + l(kBlank.size()) +
        2 * static_cast<std::uint64_t>(layout.nodes) * l(layout.record_length()) + l(kBlank.size());
    const std::uint64_t stress =
        top + l(kStressHeader.size()) + l(form_line(layout).size()) + l(kBlank.size()) +
        l(stress_columns(layout).size()) + l(kStressIdColumn.size()) +
        2 * static_cast<std::uint64_t>(layout.elements) * l(layout.stress_length()) +
        l(kMaximumLine.size()) + l(kBlank.size());
    return acceleration + stress;
}

// The round frequency step (1, 2, 2.5 or 5 times a power of ten) nearest to
// `wanted`, so the printed frequencies look like a requested sweep.
double round_step(double wanted) {
    const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    double best = decade;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = factor * decade;
        if (std::fabs(std::log(step / wanted)) < std::fabs(std::log(best / wanted))) best = step;
    }
    return best;
}

// ---------------------------------------------------------------------------
// Command line.

struct Options {
    std::string output = "-";
    double megabytes = 1024.0;
    std::uint64_t seed = 1;
    int nodes = 400;
    int elements = 300;
    bool crlf = false;
    bool magnitude_phase = false;
    FieldShape record = kDefaultField;
    FieldShape stress = kDefaultField;
};

void usage(std::FILE* to) {
    std::fputs(
        "usage: generate_report [options]\n"
        "  --output FILE     write the report to FILE (default: standard output)\n"
        "  --megabytes M     approximate size in MiB with LF line ends (default 1024);\n"
        "                    --crlf writes the same sweep, about 1% larger\n"
        "  --seed N          random seed (default 1)\n"
        "  --nodes N         nodes per acceleration block (default 400)\n"
        "  --elements N      bar elements per stress block (default 300)\n"
        "  --crlf            end lines with CR LF\n"
        "  --magnitude-phase complex values as magnitude and phase (default: real and\n"
        "                    imaginary parts)\n"
        "  --stress-fields W.D  stress lines' reals in fields of W characters with D\n"
        "                    digits after the point (default 15.6; e.g. 14.4)\n"
        "  --record-fields W.D  the same for the node records' reals\n",
        to);
}

template <typename T>
bool parse_number(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// "W.D": a field of W characters, D digits after the point, and room for
// a blank before the longest number (a sign, D + 6 characters).
bool parse_field_shape(std::string_view text, FieldShape& shape) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return false;
    std::size_t width = 0;
    int digits = 0;
    if (!parse_number(text.substr(0, point), width) || !parse_number(text.substr(point + 1), digits)) return false;
    if (digits < 1 || digits > 9 || width > 40 || width < static_cast<std::size_t>(digits) + 8) return false;
    shape = {width, digits};
    return true;
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto next = [&](std::string_view& value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "generate_report: %s needs a value\n", argv[i]);
                return false;
            }
            value = argv[++i];
            return true;
        };
        std::string_view value;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--magnitude-phase") {
            options.magnitude_phase = true;
        } else if (arg == "--stress-fields" || arg == "--record-fields") {
            FieldShape& shape = arg == "--stress-fields" ? options.stress : options.record;
            if (!next(value) || !parse_field_shape(value, shape)) {
                std::fprintf(stderr, "generate_report: bad %s (W.D: 1 <= D <= 9, D + 8 <= W <= 40)\n",
                             std::string(arg).c_str());
                return false;
            }
        } else if (arg == "--output" || arg == "-o") {
            if (!next(value)) return false;
            options.output = std::string(value);
        } else if (arg == "--megabytes") {
            // from_chars for double is not in every standard library yet.
            if (!next(value)) return false;
            char* end = nullptr;
            const std::string copy(value);
            options.megabytes = std::strtod(copy.c_str(), &end);
            if (end == copy.c_str() || *end != '\0' || !(options.megabytes > 0.0) ||
                options.megabytes > 1e7) {
                std::fprintf(stderr, "generate_report: bad --megabytes '%s'\n", copy.c_str());
                return false;
            }
        } else if (arg == "--seed") {
            if (!next(value) || !parse_number(value, options.seed)) {
                std::fprintf(stderr, "generate_report: bad --seed\n");
                return false;
            }
        } else if (arg == "--nodes") {
            if (!next(value) || !parse_number(value, options.nodes) || options.nodes < 1 ||
                options.nodes > 99'999'999) {
                std::fprintf(stderr, "generate_report: bad --nodes (1..99999999)\n");
                return false;
            }
        } else if (arg == "--elements") {
            if (!next(value) || !parse_number(value, options.elements) || options.elements < 1 ||
                options.elements > 99'999'999 - kFirstElementId) {
                std::fprintf(stderr, "generate_report: bad --elements\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "generate_report: unknown option '%s'\n", argv[i]);
            usage(stderr);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) return 2;

    const Layout layout{options.nodes, options.elements, options.crlf, options.magnitude_phase, options.record,
                        options.stress};
    const double target = options.megabytes * 1024.0 * 1024.0;

    // Two pages per frequency; the page number field widens past 99999. The
    // size is aimed at with LF line ends, so that --crlf gives the same
    // sweep, only with longer lines.
    // The sweep is the same in either form.
    const Layout lf_layout{options.nodes, options.elements, false, false, options.record, options.stress};
    std::uint64_t frequencies = 1;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t width = page_width(2 * frequencies);
        const double per_frequency = static_cast<double>(bytes_per_frequency(lf_layout, width));
        frequencies = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(target / per_frequency)));
    }
    const std::size_t width = page_width(2 * frequencies);
    const double step = frequencies > 1 ? round_step(kSweepSpanHz / static_cast<double>(frequencies - 1)) : 0.0;

    std::FILE* file = stdout;
    if (options.output != "-") {
        file = std::fopen(options.output.c_str(), "wb");
        if (file == nullptr) {
            std::perror(options.output.c_str());
            return 1;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    Noise noise(options.seed);
    const Model model = build_model(noise, options.nodes, options.elements);

    Writer out(file, options.crlf);
    std::uint64_t page = 1;
    for (std::uint64_t i = 0; i < frequencies; ++i) {
        write_acceleration_block(out, model, noise, layout, page++, width, static_cast<double>(i) * step);
    }
    for (std::uint64_t i = 0; i < frequencies; ++i) {
        write_stress_block(out, model, noise, layout, page++, width, static_cast<double>(i) * step);
    }
    out.line(kClosingLine);
    out.flush();

    bool ok = !out.failed();
    if (file != stdout) {
        if (std::fclose(file) != 0) ok = false;
    } else if (std::fflush(stdout) != 0) {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "generate_report: write failed\n");
        return 1;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr,
                 "generate_report: %llu bytes, %llu frequencies (0 to %g Hz), %d nodes, %d elements, "
                 "%s line ends, fields %zu.%d (records) and %zu.%d (stresses), %.2f s\n",
                 static_cast<unsigned long long>(out.written()), static_cast<unsigned long long>(frequencies),
                 static_cast<double>(frequencies - 1) * step, options.nodes, options.elements,
                 options.crlf ? "CR LF" : "LF", options.record.width, options.record.digits, options.stress.width,
                 options.stress.digits, seconds);
    return 0;
}
