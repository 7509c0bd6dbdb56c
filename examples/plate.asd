# Input profile for examples/plate.rpt, whose sweep runs from 2 to 200 Hz: a
# low-frequency random test that the sweep covers.
# One "frequency_Hz g2_per_Hz" pair per line: the acceleration spectral
# density in g^2/Hz at that frequency. Between breakpoints the density is a
# straight line in log-log, and 0 outside them. Here it rises from 0.01 at
# 10 Hz to 0.04 at 40 Hz (x4 over two octaves: +3 dB/octave), is flat at
# 0.04 to 150 Hz, then halves to 0.02 at 200 Hz (-3 dB over 0.415 octave:
# -7.2 dB/octave). The area under it is 6.57 g^2, so the input is 2.563 g RMS.
10    0.01
40    0.04
150   0.04
200   0.02
