#!/usr/bin/env python3
"""Writes the Kelvin-function reference tables beside this script, at 40 significant digits:

kelvin_reference.csv         ber, bei, ker, kei, their derivatives and ber1, bei1, ker1, kei1, x <= 1000
kelvin_scaled_reference.csv  the order-0 functions and derivatives with exp(-x/sqrt 2) (ber type) and
                             exp(+x/sqrt 2) (ker type) taken out, up to x = 1e6

Run once by hand (python3 kelvin_reference.py); the tests read the CSV files, so the build needs no Python.
The derivatives come from numerical differentiation of ber, bei, ker, kei, not from the order-1 identities,
so that the tests can check those identities against independent values.
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))

XS = [1e-3, 0.01, 0.1, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9.5, 9.99, 10,
      10.0001, 10.5, 11, 12, 15, 20, 30, 50, 100, 200, 300, 500, 700, 900, 997, 999, 1000]
SCALED_XS = [1e-3, 1, 5, 10, 10.5, 50, 500, 1000, 1000.5, 2000, 1e4, 1e5, 1e6]


def order0(x):
    f = [mp.ber(0, x), mp.bei(0, x), mp.ker(0, x), mp.kei(0, x)]
    d = [mp.diff(lambda t, g=g: g(0, t), x) for g in (mp.ber, mp.bei, mp.ker, mp.kei)]
    return f, d


def fmt(values):
    return ",".join(mp.nstr(v, 17, min_fixed=1, max_fixed=0) for v in values)


def write(name, header, rows):
    with open(os.path.join(HERE, name), "w") as out:
        out.write(header + "\n")
        for r in rows:
            out.write(fmt(r) + "\n")


def main():
    rows = []
    for x in XS:
        x = mp.mpf(x)
        f, d = order0(x)
        rows.append([x] + f + d + [mp.ber(1, x), mp.bei(1, x), mp.ker(1, x), mp.kei(1, x)])
    write("kelvin_reference.csv", "x,ber,bei,ker,kei,dber,dbei,dker,dkei,ber1,bei1,ker1,kei1", rows)

    # mpmath's ker and kei do not converge far out; the modified Bessel functions of x·e^(iπ/4) give the
    # same values there: ber + i bei = I0, ker + i kei = K0, and the derivatives e^(iπ/4)·I1, -e^(iπ/4)·K1.
    rows = []
    for x in SCALED_XS:
        x = mp.mpf(x)
        e = mp.expjpi(mp.mpf(1) / 4)
        z = x * e
        down, up = mp.exp(-x / mp.sqrt(2)), mp.exp(x / mp.sqrt(2))
        B, dB = mp.besseli(0, z) * down, e * mp.besseli(1, z) * down
        K, dK = mp.besselk(0, z) * up, -e * mp.besselk(1, z) * up
        rows.append([x, B.real, B.imag, dB.real, dB.imag, K.real, K.imag, dK.real, dK.imag])
    write("kelvin_scaled_reference.csv", "x,B_re,B_im,dB_re,dB_im,K_re,K_im,dK_re,dK_im", rows)


if __name__ == "__main__":
    main()
