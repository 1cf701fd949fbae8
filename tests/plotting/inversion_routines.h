// The routines that the inversion program shares with the set-up program
// and the main menu, as the chain gives them to it.
#pragma once

#include "inversion/inversion_model.h"
#include "mainmenu/stf.h"
#include "setup/ray_parameter.h"

namespace krv::plot::testing {

inline InversionRoutines ChainInversionRoutines() {
  return {[](float depth, float distance, Phase phase, float vp, float vs) {
            const Ray ray = RayParameter(depth, distance,
                                         phase == Phase::SH ? RayPhase::S : RayPhase::P, vp, vs);
            return RayAtSource{ray.Slowness, ray.TakeOffAngle};
          },
          [](bool scaleMoment, float tau, Source& source) {
            return NormaliseStf(scaleMoment, tau, source).reset;
          }};
}

}  // namespace krv::plot::testing
