// Gaunt coefficients c^k(l m; l' m') of the Slater-Condon rules:
//   c^k(l m; l' m') = sqrt(4 pi / (2k + 1)) * integral of conj(Y_lm) Y_k,m-m' Y_l'm'
//                   = (-1)^m sqrt((2l+1)(2l'+1)) (l k l'; 0 0 0) (l k l'; -m m-m' m'),
// from the suite's 3j table. Zero unless l + k + l' is even and the triangle rule holds.
// Cost O(1) for tabulated momenta.
#pragma once

double gauntCk(int k, int l, int m, int lp, int mp);
