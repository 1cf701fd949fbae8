// Excitation coefficients of a point source and the ray geometry around it.
//
// Notation: p is the ray parameter (horizontal slowness, s/km); Vp, Vs and
// rho the P and S velocities (km/s) and the density (g/cm^3) at the source;
// etaA = sqrt(1/Vp^2 - p^2) and etaB = sqrt(1/Vs^2 - p^2) the vertical
// slownesses. Angles in radians, depths in km, delays in s. The components
// of a wave are 1 the direct P or SH, 2 its reflection pP or sS at the free
// surface above the source, 3 sP (P only). The radiation patterns follow
// Aki and Richards (Quantitative Seismology, 1980, eq. 4.89-4.91) in north,
// east, down; the double-couple forms divide by 4 pi rho V as in Kanamori
// and Stewart (1976, Phys. Earth Planet. Inter. 11, 312-332), the tensor
// forms by 4 pi rho V^3. All arithmetic is in double; results are stored as
// singles. No I/O.
//
// These routines are meant for teleseismic ray parameters, for which every
// square root and arcsine is real.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"
#include "inversion/parameters.h"

namespace krv {

struct Excitation {
  Array1<float, 3> value;                      // per component
  Array2<float, 3, kMaxMechanism> derivative;  // (component, mechanism parameter)
  Array1<float, 2> verticalSlowness;           // P: (etaA, etaB); SH: (etaB, unused)
};

// Strike, dip and rake (radians); the station azimuth in radians. Derivatives
// with respect to strike, dip and rake when asked for.
Excitation DoubleCoupleExcitation(bool derivatives, bool isP, double strike, double dip,
                                  double rake, double azimuth, double p, double vp, double vs,
                                  double rho);

// The six tensor elements Mnn, Mee, Mdd, Mne, Mnd, Med; derivatives with
// respect to each when asked for.
Excitation MomentTensorExcitation(bool derivatives, bool isP, const Array1<float, 6>& tensor,
                                  double azimuth, double p, double vp, double vs, double rho);

// Delays of the reflections behind the direct wave for a source at depth h:
// (1) pP or sS, (2) sP. For SH the caller passes p / (Vp/Vs), so that p Vp
// is the sine of the S take-off angle.
Array1<float, 2> RayGeometryFactors(bool isP, double p, double vp, double vs, double h);

// The geometrical-spreading factor at a distance (degrees) from the table of
// the inversion settings, corrected for the media at the source and of the
// table (the reference medium); 6.5 km/s is the velocity the table assumes.
double GeometricSpreading(double distance, double p, double rhoSource, double rhoReference,
                          double vpSource, double vpReference,
                          const Array1<float, kDistanceTableSize>& distances,
                          const Array1<float, kDistanceTableSize>& factors);

// Amplification of the free surface at the receiver: 2 for SH.
double FreeSurfaceCoefficient(bool isP, double p, double vpReference, double vsReference);

}  // namespace krv
