// Moment tensors of a source: isotropic and deviatoric parts, normalisation
// to unit scalar moment, principal axes and the best double couple.
//
// Notation: the tensor elements are SourceParams 8-13, Mnn, Mee, Mdd, Mne,
// Mnd, Med in north, east, down; element k (1-6) of the tensor is
// SourceParams(k + 7). The scalar moment of a tensor is
// sqrt(0.5 (Mnn^2 + Mee^2 + Mdd^2) + Mne^2 + Mnd^2 + Med^2). Strike, dip and
// rake are in radians: the strike clockwise from north with the plane
// dipping to its right, the rake in the plane from the strike direction
// (Aki and Richards, Quantitative Seismology, 1980, box 4.4). No I/O.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"
#include "common/eigen.h"
#include "platform/status.h"

namespace krv {

inline constexpr int kNoHeldElement = 7;

struct TensorParts {
  double Isotropic = 0;   // a third of the trace
  double Deviatoric = 0;  // scalar moment of the tensor less its isotropic part
};
TensorParts TensorIsoDev(const Array1<float, kSourceValues>& sourceParams);

// Scales the six tensor elements to unit scalar moment and multiplies
// `moment` by the size they had. With `held` 1-6 that element keeps its
// value (clamped to what a unit tensor can hold) and the others take the
// rest; kNoHeldElement holds none. A zero tensor becomes a unit strike-slip
// tensor first.
void TensorNormalise(Array1<float, kSourceValues>& sourceParams, float& moment, int held);

// Principal axes and the best double couple of the source's tensor, after
// TensorNormalise. With `deviatoric` the isotropic part is split off into
// IsotropicMoment and Moment becomes the deviatoric moment. Of the two nodal
// planes the one whose strike lies nearest the source's present strike goes
// into SourceParams 1-3. On failure the strike is set to kNoMechanism.
Status MechanismFromTensor(bool deviatoric, Source& source);
inline constexpr float kNoMechanism = -999.0f;

struct NodalPlane {
  double Strike = 0;  // 0 <= strike < 2 pi
  double Dip = 0;     // 0 .. pi/2
  double Rake = 0;    // 0 <= rake < 2 pi
};
// The two nodal planes of the double couple whose axes are the rows of v:
// 1 T, 2 P (3 B is not needed).
Array1<NodalPlane, 2> AxesToPlanes(const Matrix3& v);

}  // namespace krv
