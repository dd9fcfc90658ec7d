# Absorption spectrum from the table absorption.dat (a '# title' line, a line of
# column names, then energy in eV and the intensities): every polarisation in
# the file, the isotropic spectrum as a thick black line, and below it the
# circular dichroism D+ - D- when the file has one that is not zero. Call as
#   gnuplot -e "infile='absorption.dat'; outfile='absorption.png'" scripts/plot_absorption.gp
# The title is the file's '# title' line unless title_text is given.
if (!exists("infile")) infile = 'absorption.dat'
if (!exists("outfile")) outfile = 'absorption.png'
if (!exists("title_text")) title_text = system("head -1 '".infile."' | sed -n 's/^# //p'")
header = system("sed -n '/^[^#]/{p;q}' '".infile."'")
has(name) = strstrt(" ".header." ", " ".name." ") > 0
set datafile columnheaders
set terminal pngcairo size 1000,900 noenhanced font ',12'
set output outfile
# The dichroism panel only where there is dichroism to show.
dichroism = 0
if (has("XMCD")) {
  stats infile using 'XMCD' nooutput
  dichroism_size = (abs(STATS_max) > abs(STATS_min)) ? abs(STATS_max) : abs(STATS_min)
  stats infile using (column(2)) nooutput
  dichroism = dichroism_size > 1e-6 * STATS_max
}
if (dichroism) { set multiplot layout 2,1 title title_text } else { set title title_text }
set xlabel 'photon energy (eV)'
set ylabel 'intensity (arb. units)'
# The legend outside the plot, so that it hides no peak.
set key outside right top vertical
set grid
set autoscale xfix
set lmargin 10
set rmargin 22
# One curve per column the file has.
curves = ''
do for [p in "D+ Dz D- Dx Dy"] {
  if (has(p)) { curves = curves . sprintf("'%s' using 'energy_eV':'%s' with lines lw 1.5 title '%s', ", infile, p, p) }
}
if (has("isotropic")) {
  curves = curves . sprintf("'%s' using 'energy_eV':'isotropic' with lines lw 3 lc rgb 'black' title 'isotropic'", infile)
} else {
  curves = curves . 'NaN notitle'
}
eval 'plot ' . curves
if (dichroism) {
  set title ''
  set ylabel 'D+ - D- (arb. units)'
  plot infile using 'energy_eV':'XMCD' with lines lw 2 lc rgb 'black' title 'XMCD (D+ - D-)', \
       0 with lines lc rgb 'gray' notitle
  unset multiplot
}
