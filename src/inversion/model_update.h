// The model update after a solve: the increments, times their multipliers,
// added to the free parameters, then the model brought back into its ranges
// (depth at least 0.1 km, angles in their intervals, the source time
// function of unit sum, the tensor of unit scalar moment). No I/O.
#pragma once

#include <functional>

#include "inversion/inversion_model.h"
#include "inversion/least_squares.h"
#include "inversion/misfit.h"
#include "inversion/parameters.h"

namespace krv {

// Strike, dip and rake (SourceParams 1-3, radians) into the ranges of a
// double couple: a dip of 0.1 to 90 degrees, strike and rake from 0 to 360.
// The dip is rounded to a whole degree first.
void NormaliseDoubleCouple(Array1<float, kSourceValues>& sourceParams);

// An azimuth (radians) beyond a full turn either way, reduced to 0 .. 360
// degrees; a negative one turned positive.
float NormaliseAzimuthOffset(float radians);

// A negative moment becomes positive and its sign goes into the mechanism:
// the tensor is negated, or the rake turned by half a turn. True when a
// source changed.
bool MakeMomentsPositive(Array1<Source, kMaxSources>& sources, int sourceCount, bool momentTensor);

// Applies the solution of category g to every source, the steps of the
// source time functions taken from `base`. `stfReset` hears of a source
// whose amplitudes summed to nothing.
void UpdateModel(InversionModel& model, const ParameterNumbering& numbering, int g,
                 const NormalSystem& solution, const StfBase& base, const MisfitSums& sums,
                 const InversionRoutines& routines, const std::function<void(int)>& stfReset);

// Every value of the model is finite.
bool ModelIsFinite(const Array1<Source, kMaxSources>& sources, int sourceCount);

}  // namespace krv
