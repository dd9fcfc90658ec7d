#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, test and plot.
set -euo pipefail
PACKAGES="cmake g++ make libopenblas-dev liblapack-dev libeigen3-dev
nlohmann-json3-dev libtomlplusplus-dev libgtest-dev gnuplot-nox
clang libclang-rt-dev libomp-dev
pybind11-dev python3-pybind11 python3-dev python3-numpy python3-scipy python3-matplotlib python3-pytest"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
