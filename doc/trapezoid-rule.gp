# The README's figure, drawn by doc/trapezoid-rule.sh from the data that it
# computed and checked against the program's report: samples.dat (i, x_i,
# y_i), curve.dat, shares.dat (i, strip middle, share of T - E, leading
# error term, both x 1e-7), bulge.dat, and values.gp (T, E and their sum as
# printed). Fixed size and font, and no date: the same bytes on every run.
set terminal svg size 880,660 font "DejaVu Sans,13" enhanced background "white"
set encoding utf8
set multiplot

ink = "#1f4e9a"
fill = "#cfdcf2"
red = "#b8322a"
set border lc "#404040"
set tics nomirror out
set grid lc "#e6e6e6" lt 1

# Top left: the curve, the 65 samples and the 64 trapezoids.
set origin 0, 0.42
set size 0.56, 0.58
set lmargin 7; set rmargin 1; set tmargin 2; set bmargin 3
set title "The 64 trapezoids under the curve y = e^{−x}" offset 0, -0.3
set xrange [0:1]; set yrange [0:1.05]
set xtics 0, 0.25, 1; set ytics 0, 0.2, 1
set xlabel "x" offset 0, 0.6
set ylabel "y" offset 1.5, 0
set key off
set label 1 sprintf("T = %s, the trapezoids' area", T) at graph 0.05, graph 0.2 front
set label 2 sprintf("E = %s, the exact area", E) at graph 0.05, graph 0.1 front
set object 1 rect from 0, 0.9 to 4.0/64, 1.03 fs empty border lc rgb red lw 1.2 front
set label 3 "magnified on the right" at 4.5/64, 1.0 left front tc rgb red
plot "samples.dat" using 2:3 with filledcurves y=0 fc rgb fill fs solid 1.0 noborder, \
     "" using 2:3:(0):(-$3) with vectors nohead lc "#8aa4cf" lw 0.6, \
     "curve.dat" using 1:2 with lines lc rgb ink lw 1.5, \
     "samples.dat" using 2:3 with points pt 7 ps 0.35 lc rgb red
unset label 1; unset label 2; unset label 3; unset object 1

# Top right: the first four strips, with the chord's height above the
# curve magnified, since no width of page shows it on the curve itself.
set origin 0.56, 0.42
set size 0.44, 0.58
set lmargin 7; set rmargin 3
set title "The first 4 strips: chord above the curve" offset 0, -0.3
set xrange [0:4.0/64]; set yrange [0:35]
set xtics ("0" 0, "1/64" 1.0/64, "2/64" 2.0/64, "3/64" 3.0/64, "4/64" 4.0/64)
set ytics 0, 10, 30
set ylabel "chord − e^{−x}  (10^{−6})" offset 1.2, 0
set label 1 "each arch's area is its strip's share of T − E" at graph 0.5, graph 0.94 center front
plot "bulge.dat" using 1:2 with filledcurves y=0 fc rgb "#f2d3d0" fs solid 1.0 noborder, \
     "" using 1:2 with lines lc rgb red lw 1.5, \
     "samples.dat" using 2:(0) with points pt 7 ps 0.5 lc rgb red
unset label 1

# Bottom: each strip's share of T - E, which the error term's leading part
# h^3/12 e^(-x) follows.
set origin 0, 0
set size 1, 0.42
set lmargin 7; set rmargin 3; set tmargin 2; set bmargin 3.2
set title "Each strip's share of T − E:  h/2·(y_i + y_{i+1}) − (y_i − y_{i+1})" offset 0, -0.3
set xrange [0:1]; set yrange [0:3.6]
set xtics 0, 0.125, 1 format "%g"
set ytics 0, 1, 3
set xlabel "x" offset 0, 0.6
set ylabel "share  (10^{−7})" offset 1.5, 0
set boxwidth 1.0/64 * 0.8 absolute
set key at graph 0.98, graph 0.97 right top reverse Left samplen 1.5 box lc "#c0c0c0" opaque
plot "shares.dat" using 2:3 with boxes fc rgb fill fs solid 1.0 border lc rgb ink \
        title sprintf("the 64 shares, which add up to T − E = %s × 10^{−5}", sum), \
     "" using 2:4 with lines lc rgb red lw 1.5 title "h^3/12 · e^{−x}, the error term's leading part"
unset multiplot
