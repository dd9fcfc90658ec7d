# Absorption spectrum from osprey's result file (energy in eV, then the D+, Dz and
# D- intensities): the three polarisations on top, the circular dichroism D+ - D-
# below. Call as
#   gnuplot -e "infile='absorption.dat'; outfile='absorption.png'; title_text='Ni2+'" scripts/plot_absorption.gp
if (!exists("infile")) infile = 'absorption.dat'
if (!exists("outfile")) outfile = 'absorption.png'
if (!exists("title_text")) title_text = 'X-ray absorption'
set terminal pngcairo size 1000,900 enhanced font ',12'
set output outfile
set multiplot layout 2,1 title title_text
set xlabel 'photon energy (eV)'
set ylabel 'intensity (arb. units)'
set key top right
set grid
set autoscale xfix
plot infile using 1:2 with lines lw 2 title 'q = +1 (D+)', \
     '' using 1:3 with lines lw 2 title 'q = 0 (Dz)', \
     '' using 1:4 with lines lw 2 title 'q = -1 (D-)'
set ylabel 'D+ - D- (arb. units)'
plot infile using 1:($2-$4) with lines lw 2 lc rgb 'black' title 'circular dichroism', \
     0 with lines lc rgb 'gray' notitle
unset multiplot
