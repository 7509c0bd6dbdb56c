# The qualification random vibration test of the bracket in
# examples/bracket.rpt, along Z, written as the test standard's table gives it.
# Densities are acceleration spectral densities in g^2/Hz; a slope in
# dB/octave is 10 log10 of the density's ratio per doubling of frequency.
# The density rises from 0.026 g^2/Hz at 20 Hz at +6 dB/octave to 0.16 at
# 50 Hz, is flat at 0.16 to 800 Hz, falls at -6 dB/octave to 0.026 at
# 2000 Hz, and is 0 outside 20-2000 Hz. The area under it is 200 g^2:
# 14.1 g RMS. It is the built-in profile gevs-qual.
20 0.026
20-50 +6 dB/oct
50-800 0.16
800-2000 -6 dB/oct
2000 0.026
overall 14.1 grms
