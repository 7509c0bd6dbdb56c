#!/usr/bin/env python3
"""Expected values of the quarvel-random tests, worked out independently of
the C++ code: exact rational integration for the moments of a piecewise
linear spectrum, and numerical quadrature (mpmath) of the amplitude
densities for the damages, where the program uses closed forms with the
gamma function. Not run by the build; run it by hand (needs mpmath) to see
where the numbers in random_e2e_test.cpp and fatigue_test.cpp come from.
Every fatigue method on the two peaks comes from fatigue_reference.py,
which the build runs.
"""
from fractions import Fraction as F

import mpmath as mp

mp.mp.dps = 30


def piecewise_linear_moments(points, js):
    """m_j of a density that is linear between (f, R) points."""
    out = {}
    for j in js:
        total = F(0)
        for (a, ra), (b, rb) in zip(points, points[1:]):
            a, b, ra, rb = F(a), F(b), F(ra), F(rb)
            slope = (rb - ra) / (b - a)
            # R = ra + slope (f - a) = (ra - slope a) + slope f
            c0 = ra - slope * a
            total += c0 * (b ** (j + 1) - a ** (j + 1)) / (j + 1) + slope * (b ** (j + 2) - a ** (j + 2)) / (j + 2)
        out[j] = total
    return out


def damages(m, k, c, t):
    m0, m1, m2, m4 = (mp.mpf(m[j].numerator) / m[j].denominator for j in (0, 1, 2, 4))
    sigma = mp.sqrt(m0)
    nu0 = mp.sqrt(m2 / m0)
    nup = mp.sqrt(m4 / m2)
    rayleigh = lambda s: s / sigma**2 * mp.exp(-s**2 / (2 * sigma**2))
    narrow = nu0 * t / c * mp.quad(lambda s: s**k * rayleigh(s), [0, sigma, 5 * sigma, mp.inf])
    steinberg = nu0 * t / c * (mp.mpf("0.683") * sigma**k + mp.mpf("0.271") * (2 * sigma)**k
                               + mp.mpf("0.0433") * (3 * sigma)**k)
    gamma = m2 / mp.sqrt(m0 * m4)
    xm = m1 / m0 * mp.sqrt(m2 / m4)
    d1 = 2 * (xm - gamma**2) / (1 + gamma**2)
    r = (gamma - xm - d1**2) / (1 - gamma - d1 + d1**2)
    d2 = (1 - gamma - d1 + d1**2) / (1 - r)
    d3 = 1 - d1 - d2
    q = mp.mpf(5) / 4 * (gamma - d3 - d2 * r) / d1

    def dirlik_pdf(s):  # stress amplitude s, Z = s / sigma
        z = s / sigma
        return (d1 / q * mp.exp(-z / q) + d2 * z / r**2 * mp.exp(-z**2 / (2 * r**2))
                + d3 * z * mp.exp(-z**2 / 2)) / sigma

    area = mp.quad(dirlik_pdf, [0, sigma, 5 * sigma, mp.inf])
    dirlik = nup * t / c * mp.quad(lambda s: s**k * dirlik_pdf(s), [0, sigma, 5 * sigma, 20 * sigma, mp.inf])
    return dict(sigma=sigma, nu0=nu0, nup=nup, narrow=narrow, steinberg=steinberg, dirlik=dirlik, area=area)


def show(title, values):
    print(title)
    for key, value in values.items():
        print(f"  {key:10s} {mp.nstr(value, 12)}")


# Two peaks: |H|^2 as written in the transfer file of the test, under a flat
# 0.04 g^2/Hz from 10 to 1000 Hz; it is linear wherever it changes, so R is
# piecewise linear.
sweep = [(10, 0), (40, 0), (45, 4e6), (55, 4e6), (60, 0), (300, 0), (320, 1e6), (360, 1e6), (380, 0), (1000, 0)]
points = [(f, F(h) * F(4, 100)) for f, h in sweep]
moments = piecewise_linear_moments(points, (0, 1, 2, 4))
show("two peaks: moments", {f"m{j}": mp.mpf(v.numerator) / v.denominator for j, v in moments.items()})
show("two peaks: k = 4, C = 1e20, T = 3600 s", damages(moments, 4, mp.mpf("1e20"), 3600))


def piecewise_linear_moment(points, j):
    """m_j of order j (any real) of a piecewise linear density, by quadrature."""
    total = mp.mpf(0)
    for (a, ra), (b, rb) in zip(points, points[1:]):
        a, b = mp.mpf(a), mp.mpf(b)
        ra, rb = (mp.mpf(r.numerator) / r.denominator for r in (F(ra), F(rb)))
        if ra or rb:
            total += mp.quad(lambda f: f**j * (ra + (rb - ra) * (f - a) / (b - a)), [a, b])
    return total


def every_method(points, sn, t):
    import fatigue_reference as reference
    m = {j: piecewise_linear_moment(points, j) for j in reference.ORDERS}
    return reference.estimators(m, sn, t)[0]


if __name__ == "__main__":
    import fatigue_reference as reference
    show("two peaks: every method, k = 4, C = 1e20, T = 3600 s", every_method(points, reference.curve(4, "1e20"), 3600))
    show("two peaks: every method, k = 4, C = 1e20, knee 2500, k2 = 7, T = 3600 s",
         every_method(points, reference.curve(4, "1e20", 2500, 7), 3600))

# Hand-sized moments for the unit test of the fatigue formulas: two flat
# blocks, 1 stress^2/Hz from 9 to 11 Hz and 0.25 stress^2/Hz from 95 to 105 Hz.
blocks = [(9, 0), (9, 1), (11, 1), (11, 0), (95, 0), (95, F(1, 4)), (105, F(1, 4)), (105, 0)]
block_moments = {}
for j in (0, 1, 2, 4):
    block_moments[j] = (F(11 ** (j + 1) - 9 ** (j + 1)) + F(1, 4) * (105 ** (j + 1) - 95 ** (j + 1))) / (j + 1)
show("two blocks: moments", {f"m{j}": mp.mpf(v.numerator) / v.denominator for j, v in block_moments.items()})
show("two blocks: k = 3, C = 1e9, T = 1000 s", damages(block_moments, 3, mp.mpf("1e9"), 1000))

# The single-degree-of-freedom test: transmissibility, fn = 100 Hz, Q = 10,
# from 1 to 20000 Hz under 0.04 g^2/Hz.
fn, zeta, g = mp.mpf(100), mp.mpf(1) / 20, mp.mpf("0.04")
h2 = lambda f: (1 + (2 * zeta * f / fn)**2) / ((1 - (f / fn)**2)**2 + (2 * zeta * f / fn)**2)
cuts = [1, 80, 95, 100, 105, 120, 200, 1000, 20000]
m0 = g * mp.quad(h2, cuts)
m2 = g * mp.quad(lambda f: f**2 * h2(f), cuts)
show("sdof", dict(m0=m0, exact_infinite_band=mp.pi / 2 * fn * (10 + mp.mpf(1) / 10) * g, nu0=mp.sqrt(m2 / m0)))
