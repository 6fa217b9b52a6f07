#pragma once

#include <complex>

// Skin effect of round conductors: a solid round conductor, a tube, and a core with an outer layer of another
// material. SI units: radii in m, frequency f in Hz, conductivity sigma in S/m, relative permeability mur,
// impedances in ohm/m. The wave number of a material is k = sqrt(2π·f·µ0·mur·sigma), its skin depth √2/k.
// Frequencies f <= 0 give the direct-current results.

// |J(r)| / |J(R)| in a solid round conductor of outer radius R.
double SolidCurrentDensityAt(double R, double r, double f, double mur, double sigma);

// The same at many radii of one conductor: the functions at R are evaluated once.
class CSolidCurrentDensity {
public:
    CSolidCurrentDensity(double R, double f, double mur, double sigma);
    double At(double r) const;

private:
    double m_k, m_xR, m_absR;
};

// |J(r)| / |J(rRef)| in a tube whose magnetic field is zero at radius r0: its bore radius when the current
// returns outside the tube, its outer radius when the current returns inside the bore.
double TubeCurrentDensityAt(double r0, double rRef, double r, double f, double mur, double sigma);

// The same at many radii of one wall: the functions at r0 and rRef are evaluated once.
class CTubeCurrentDensity {
public:
    CTubeCurrentDensity(double r0, double rRef, double f, double mur, double sigma);
    double At(double r) const;

private:
    double m_k, m_y;
    std::complex<double> m_dB0, m_dK0;  // B'(k r0) and K'(k r0), scaled
    double m_eRef = 0, m_absRef = 0;
};

// R_ac / R_dc of a solid round conductor of radius r.
double SolidResistanceRatio(double f, double r, double sigma, double mur);

// R_ac / R_dc of a tube.
double TubeResistanceRatio(double f, double rIn, double rOut, double sigma, double mur);

// R_ac / R_dc of a tube wall that carries the superposition outside·(profile of a current returning outside
// the tube, unity at rOut) + inside·(profile of a current returning through the bore, unity at rIn): the
// complex profiles whose magnitudes TubeCurrentDensityAt gives, the loss of their sum over the square of its
// current. (1, 0) is the tube of TubeResistanceRatio; (0, 1) the wall of a conduit that carries the return
// of the conductors in its bore, where the current crowds to the bore. Bessel forms at every frequency,
// without a surface-layer branch. Needs outside + inside > 0, both weights >= 0; without a bore (rIn <= 0)
// it is TubeResistanceRatio.
double TubeReturnResistanceRatio(double f, double rIn, double rOut, double sigma, double mur, double outside,
                                 double inside);

// Internal impedance of a tube in ohm/m; rIn = 0 gives that of a solid round conductor.
void TubeInternalImpedance(double f, double rIn, double rOut, double sigma, double mur, std::complex<double>& Z);

// Internal impedance divided by the direct-current resistance, Z / R_dc, of a round core of radius a
// (sigma1, mur1) inside a layer out to radius b (sigma2, mur2), R_dc = 1 / (π·a²·sigma1 + π·(b² − a²)·sigma2).
void TwoLayerInternalImpedance(double f, double a, double b, double sigma1, double sigma2, double mur1, double mur2,
                               std::complex<double>& Z);
