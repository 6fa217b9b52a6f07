#!/usr/bin/env python3
"""Writes skin_effect_reference.csv: skin-effect results of round conductors at 30 digits, from the closed forms
in modified Bessel functions of the complex argument k·r·e^(iπ/4) (not from Kelvin-function approximations).

Run once by hand (python3 skin_effect_reference.py); the tests read the CSV, so the build needs no Python.
Columns: function, up to seven arguments in the order the function takes them, the expected real and imaginary
parts, and the relative tolerance of the row: about five times the error measured there, which is that of the
approximation the row exercises (the Kelvin approximations, or the uniform surface layer beyond k·r = 300 or
500), rounded up.
"""
import os

import mpmath as mp

mp.mp.dps = 30
HERE = os.path.dirname(os.path.abspath(__file__))
MU0 = mp.mpf("1.2566370614359173e-6")
E4 = mp.expjpi(mp.mpf(1) / 4)


def k_of(f, mur, sigma):
    return mp.sqrt(2 * mp.pi * f * MU0 * mur * sigma)


def f_for(x, r, mur, sigma):
    """The frequency at which k·r = x, as a double."""
    return float(mp.mpf(x) ** 2 / (2 * mp.pi * MU0 * mur * sigma * mp.mpf(r) ** 2))


I0 = lambda z: mp.besseli(0, z)
I1 = lambda z: mp.besseli(1, z)
K0 = lambda z: mp.besselk(0, z)
K1 = lambda z: mp.besselk(1, z)


def solid_density(R, r, f, mur, sigma):
    if f <= 0:
        return mp.mpf(1)
    m = k_of(f, mur, sigma) * E4
    return abs(I0(m * r)) / abs(I0(m * R))


def tube_density(r0, rref, r, f, mur, sigma):
    if f <= 0:
        return mp.mpf(1)
    m = k_of(f, mur, sigma) * E4
    if r0 == 0:
        return abs(I0(m * r)) / abs(I0(m * rref))
    w = lambda s: K1(m * r0) * I0(m * s) + I1(m * r0) * K0(m * s)
    return abs(w(r)) / abs(w(rref))


def tube_impedance(f, rin, rout, sigma, mur):
    rdc = 1 / (mp.pi * (mp.mpf(rout) ** 2 - mp.mpf(rin) ** 2) * sigma)
    if f <= 0:
        return mp.mpc(rdc)
    m = k_of(f, mur, sigma) * E4
    zo = m * rout
    if rin == 0:
        q = I0(zo) / I1(zo)
    else:
        zi = m * rin
        q = (I0(zo) * K1(zi) + K0(zo) * I1(zi)) / (I1(zo) * K1(zi) - K1(zo) * I1(zi))
    return m / (2 * mp.pi * rout * sigma) * q


def tube_ratio(f, rin, rout, sigma, mur):
    rdc = 1 / (mp.pi * (mp.mpf(rout) ** 2 - mp.mpf(rin) ** 2) * sigma)
    return tube_impedance(f, rin, rout, sigma, mur).real / rdc


def tube_return_ratio(f, rin, rout, sigma, mur, outside, inside):
    """Loss over the square of the current of outside·W_out(r)/W_out(rout) + inside·W_in(r)/W_in(rin), the
    profiles of a current returning outside the tube (field zero at rin) and through the bore (field zero at
    rout), from the surface and transfer impedances of the tube."""
    if f <= 0:
        return mp.mpf(1)
    rin, rout = mp.mpf(rin), mp.mpf(rout)
    m = k_of(f, mur, sigma) * E4
    zi, zo = m * rin, m * rout
    d = I1(zo) * K1(zi) - I1(zi) * K1(zo)
    z_out = m / (2 * mp.pi * rout * sigma) * (I0(zo) * K1(zi) + K0(zo) * I1(zi)) / d
    z_in = m / (2 * mp.pi * rin * sigma) * (I0(zi) * K1(zo) + K0(zi) * I1(zo)) / d
    z_t = 1 / (2 * mp.pi * rin * rout * sigma * d)
    c1, c2 = outside / z_out, inside / z_in  # the currents of the two profiles
    loss = abs(c1) ** 2 * z_out.real + abs(c2) ** 2 * z_in.real + 2 * (c1 * mp.conj(c2)).real * z_t.real
    rdc = 1 / (mp.pi * (rout ** 2 - rin ** 2) * sigma)
    return loss / abs(c1 + c2) ** 2 / rdc


def tube_return_ratio_by_quadrature(f, rin, rout, sigma, mur, outside, inside):
    """The same ratio as A·∫|J|² dA / |∫J dA|² of the summed profiles, by 30-point Gauss-Legendre rules on the
    two halves of the wall (a few skin depths each at the frequencies it is used for)."""
    m = k_of(f, mur, sigma) * E4
    # Both profiles are combinations of I0(m·s) and K0(m·s).
    a_out, b_out = K1(m * rin), I1(m * rin)
    a_in, b_in = K1(m * rout), I1(m * rout)
    n_out = a_out * I0(m * rout) + b_out * K0(m * rout)
    n_in = a_in * I0(m * rin) + b_in * K0(m * rin)
    x, w = mp.gauss_quadrature(30, "legendre")
    power = current = 0
    for lo, hi in ((rin, (rin + rout) / 2), ((rin + rout) / 2, rout)):
        for xi, wi in zip(x, w):
            s = (lo + hi) / 2 + (hi - lo) / 2 * xi
            i0, k0 = I0(m * s), K0(m * s)
            j = outside * (a_out * i0 + b_out * k0) / n_out + inside * (a_in * i0 + b_in * k0) / n_in
            dw = wi * (hi - lo) / 2 * 2 * mp.pi * s
            power += abs(j) ** 2 * dw
            current += j * dw
    return mp.pi * (rout ** 2 - rin ** 2) * power / abs(current) ** 2


def solid_ratio(f, r, sigma, mur):
    return tube_ratio(f, 0, r, sigma, mur)


def two_layer(f, a, b, s1, s2, mu1, mu2):
    """E_z and H_phi continuous at a: core E = I0(m1 r), layer E = I0(m2 r) + C·K0(m2 r)."""
    if f <= 0:
        return mp.mpc(1)
    a, b = mp.mpf(a), mp.mpf(b)
    m1 = k_of(f, mu1, s1) * E4
    m2 = k_of(f, mu2, s2) * E4
    # Surface admittance match: sqrt(mu1/s1)·I0/I1 (core at a) = sqrt(mu2/s2)·(I0 + C K0)/(I1 - C K1) (layer).
    rho = mp.sqrt(mu1 * s2 / (mu2 * s1)) * I0(m1 * a) / I1(m1 * a)
    C = (rho * I1(m2 * a) - I0(m2 * a)) / (K0(m2 * a) + rho * K1(m2 * a))
    z = m2 / (2 * mp.pi * b * s2) * (I0(m2 * b) + C * K0(m2 * b)) / (I1(m2 * b) - C * K1(m2 * b))
    rdc = 1 / (mp.pi * a ** 2 * s1 + mp.pi * (b ** 2 - a ** 2) * s2)
    return z / rdc


CU, AL, STEEL = (5.8e7, 1.0), (3.5e7, 1.0), (5e6, 300.0)


def cases():
    s, mu = CU
    # Solid copper of 5 mm radius at 60 Hz, then along k·r on both Kelvin branches and beyond 1000.
    yield "SolidCurrentDensityAt", [5e-3, 3e-3, 60, mu, s], 1e-12
    yield "SolidCurrentDensityAt", [5e-3, 0, 60, mu, s], 2e-11
    yield "SolidCurrentDensityAt", [5e-3, 5e-3, 0, mu, s], 0
    yield "SolidCurrentDensityAt", [10e-3, 5e-3, 60, STEEL[1], STEEL[0]], 5e-12
    yield "SolidCurrentDensityAt", [10e-3, 9.9e-3, f_for(214, 10e-3, mu, s), mu, s], 1e-12
    yield "SolidCurrentDensityAt", [10e-3, 9.99e-3, f_for(2000, 10e-3, mu, s), mu, s], 1e-12
    yield "SolidCurrentDensityAt", [10e-3, 9.999e-3, f_for(5000, 10e-3, mu, s), mu, s], 2e-12

    # Steel conduit wall 25..27 mm: field zero in the bore (r0 = 25 mm) or outside (r0 = 27 mm).
    s, mu = STEEL
    for f, tol in ((60, 2e-10), (1e6, 1e-12)):
        yield "TubeCurrentDensityAt", [25e-3, 27e-3, 26e-3, f, mu, s], tol
        yield "TubeCurrentDensityAt", [27e-3, 25e-3, 26e-3, f, mu, s], tol
    yield "TubeCurrentDensityAt", [25e-3, 27e-3, 26.99e-3, 1e6, mu, s], 1e-12
    yield "TubeCurrentDensityAt", [25e-3, 27e-3, 26e-3, 0, mu, s], 0
    s, mu = AL
    yield "TubeCurrentDensityAt", [20e-3, 25e-3, 22e-3, 60, mu, s], 5e-11
    yield "TubeCurrentDensityAt", [25e-3, 20e-3, 22e-3, 60, mu, s], 5e-11
    s, mu = CU
    yield "TubeCurrentDensityAt", [0, 5e-3, 3e-3, 60, mu, s], 1e-12

    # Solid resistance ratio: series branch below k·r = 300, surface layer from 300 (good to about 1/(8·x²)).
    yield "SolidResistanceRatio", [60, 5e-3, s, mu], 2e-11
    yield "SolidResistanceRatio", [0, 5e-3, s, mu], 0
    yield "SolidResistanceRatio", [-60, 5e-3, s, mu], 0
    for x, tol in ((1, 2e-11), (5, 1e-12), (9.9, 1e-12), (10.1, 1e-5), (50, 2e-9), (299.9, 5e-10),
                   (300.001, 3e-6), (400, 2e-6), (2000, 1e-7)):
        yield "SolidResistanceRatio", [f_for(x, 10e-3, mu, s), 10e-3, s, mu], tol

    # Tube resistance ratio and impedance.
    s, mu = STEEL
    for f, tol in ((60, 1e-9), (1, 5e-11), (1e3, 1e-9)):
        yield "TubeResistanceRatio", [f, 25e-3, 27e-3, s, mu], tol
        yield "TubeInternalImpedance", [f, 25e-3, 27e-3, s, mu], tol
    yield "TubeResistanceRatio", [0, 25e-3, 27e-3, s, mu], 0
    yield "TubeInternalImpedance", [0, 25e-3, 27e-3, s, mu], 1e-14
    # Thick wall beyond k·r_out = 300 and 500: the surface layer.
    yield "TubeResistanceRatio", [f_for(300.001, 27e-3, mu, s), 10e-3, 27e-3, s, mu], 3e-6
    yield "TubeInternalImpedance", [f_for(501, 27e-3, mu, s), 10e-3, 27e-3, s, mu], 1e-3
    yield "TubeInternalImpedance", [600, 25e-3, 27e-3, 5e7, 3000], 1e-3
    # A wall thinner than the skin depth carries the current across all of it.
    yield "TubeResistanceRatio", [f_for(350, 10e-3, CU[1], CU[0]), 9.99e-3, 10e-3, CU[0], CU[1]], 1e-3
    # Copper tube on the polynomial branch, just above 10 and further out.
    s, mu = CU
    for x, tol in ((3, 2e-11), (10.5, 5e-6), (100, 1e-9)):
        yield "TubeInternalImpedance", [f_for(x, 12e-3, mu, s), 8e-3, 12e-3, s, mu], tol
    # Inner radius 0: the solid conductor through the tube formula, up to the switch at 500.
    for x, tol in ((1, 2e-11), (9, 1e-12), (50, 2e-9), (260, 5e-10), (400, 5e-10), (499.99, 5e-10)):
        yield "TubeInternalImpedance", [f_for(x, 10e-3, mu, s), 0, 10e-3, s, mu], tol

    # Conduit walls by the share of the current returning outside and through the bore: 2 in EMT and 2 in and
    # 4 in rigid conduit at 60 Hz (sigma 5.8 MS/m), mixtures, both Kelvin branches, and far beyond 1000.
    inch = 0.0254
    emt2, rmc2, rmc4 = (2.067 / 2 * inch, 2.197 / 2 * inch), (2.083 / 2 * inch, 2.375 / 2 * inch), (4.05 / 2 * inch, 4.5 / 2 * inch)
    for (rin, rout), mur in ((emt2, 1000), (rmc2, 1000), (rmc2, 300), (rmc4, 1000)):
        for w, tol in (((0, 1), 2e-9), ((1, 0), 2e-9), ((0.3, 0.7), 2e-9)):
            yield "TubeReturnResistanceRatio", [60, rin, rout, 5.8e6, mur, *w], tol
    # 2 in EMT with the shipped wall steel (sigma at 25 C), as the real-engine tests of the study run it.
    for w in ((0, 1), (1, 0)):
        yield "TubeReturnResistanceRatio", [60, emt2[0], emt2[1], 6.8224458468e6, 1000, *w], 2e-9
    s, mu = STEEL
    for f, tol in ((1e-3, 2e-11), (1, 2e-11), (1e3, 1e-9), (1e6, 1e-10), (1e9, 1e-10), (1e12, 2e-10)):
        for w in ((0, 1), (1, 0), (0.5, 0.5)):
            yield "TubeReturnResistanceRatio", [f, 25e-3, 27e-3, s, mu, *w], tol
    yield "TubeReturnResistanceRatio", [0, 25e-3, 27e-3, s, mu, 0, 1], 0
    # Copper tube across the switch of the Kelvin approximations at 10, and a thick steel tube.
    s, mu = CU
    for x, tol in ((3, 5e-11), (9.9, 5e-9), (10.1, 1e-5), (30, 5e-9)):
        for w in ((0, 1), (0.8, 0.2)):
            yield "TubeReturnResistanceRatio", [f_for(x, 12e-3, mu, s), 8e-3, 12e-3, s, mu, *w], tol
    for w in ((0, 1), (0.5, 0.5)):
        yield "TubeReturnResistanceRatio", [60, 10e-3, 27e-3, STEEL[0], STEEL[1], *w], 1e-9

    # Two-layer conductors: aluminium core in copper; copper-clad steel up to and beyond the Kelvin range;
    # copper core in aluminium.
    yield "TwoLayerInternalImpedance", [60, 2e-3, 4e-3, 3.5e7, 5.8e7, 1, 1], 2e-11
    yield "TwoLayerInternalImpedance", [0, 2e-3, 4e-3, 3.5e7, 5.8e7, 1, 1], 0
    yield "TwoLayerInternalImpedance", [1e-3, 2e-3, 4e-3, 3.5e7, 5.8e7, 1, 1], 2e-11
    for f, tol in ((1e-3, 2e-11), (60, 2e-11), (1e3, 2e-11), (1e5, 2e-8), (1e7, 1e-9), (1e8, 5e-10),
                   (1e9, 1e-10)):
        yield "TwoLayerInternalImpedance", [f, 2e-3, 2.2e-3, 5e6, 5.8e7, 100, 1], tol
    for f, tol in ((60, 2e-11), (1e4, 5e-11), (1e7, 5e-10), (1e9, 1e-10)):
        yield "TwoLayerInternalImpedance", [f, 3e-3, 4e-3, 5.8e7, 3.5e7, 1, 1], tol


def main():
    with open(os.path.join(HERE, "skin_effect_reference.csv"), "w") as out:
        out.write("function,arg1,arg2,arg3,arg4,arg5,arg6,arg7,re,im,tolerance\n")
        functions = {"SolidCurrentDensityAt": solid_density, "TubeCurrentDensityAt": tube_density,
                     "SolidResistanceRatio": solid_ratio, "TubeResistanceRatio": tube_ratio,
                     "TubeInternalImpedance": tube_impedance, "TwoLayerInternalImpedance": two_layer,
                     "TubeReturnResistanceRatio": tube_return_ratio}
        for name, args, tol in cases():
            v = mp.mpc(functions[name](*[mp.mpf(a) for a in args]))
            if name == "TubeReturnResistanceRatio" and 0 < args[0] <= 1e3:
                # The surface formula against the loss integrated over the wall.
                q = tube_return_ratio_by_quadrature(*[mp.mpf(a) for a in args])
                assert abs(q / v - 1) < mp.mpf(10) ** -12, (args, q, v)
            cols = [repr(float(a)) for a in args] + ["0"] * (7 - len(args))
            vals = [mp.nstr(v.real, 17, min_fixed=1, max_fixed=0), mp.nstr(v.imag, 17, min_fixed=1, max_fixed=0)]
            out.write(",".join([name] + cols + vals + [repr(float(tol))]) + "\n")


if __name__ == "__main__":
    main()
