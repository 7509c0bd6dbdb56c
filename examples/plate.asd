# Input profile for the bundled example, examples/plate.rpt, whose sweep runs
# from 2 to 200 Hz: a low-frequency random test that the sweep covers.
# One "frequency_Hz g2_per_Hz" pair per line; the density is a straight line
# in log-log between breakpoints (here +6 dB/octave up to 40 Hz, flat to
# 150 Hz, then -7.2 dB/octave) and 0 outside them. 2.563 Grms.
10    0.01
40    0.04
150   0.04
200   0.02
