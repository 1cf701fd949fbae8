/*
 * Binds the ray and STF routines of other modules to the function slots the inversion calls, so
 * that the inversion itself does not depend on them.
 */
#include "inversion/standard_routines.h"

#include "mainmenu/stf.h"
#include "setup/ray_parameter.h"

namespace krv {

InversionRoutines StandardRoutines() {
  InversionRoutines routines;
  routines.RayParameter = [](float depthKm, float distanceDeg, Phase phase, float vp, float vs) {
    // Any phase other than P is treated as S.
    const Ray ray = krv::RayParameter(depthKm, distanceDeg,
                                      phase == Phase::P ? RayPhase::P : RayPhase::S, vp, vs);
    return RayAtSource{ray.Slowness, ray.TakeOffAngle};
  };
  routines.NormaliseStf = [](bool scaleMoment, float tau, Source& source) {
    // Only the reset flag is passed on; UpdateModel uses it to report the source.
    return krv::NormaliseStf(scaleMoment, tau, source).reset;
  };
  return routines;
}

ChainProgram RunKrvIt(Console& console, ChainCommon& common) {
  return RunKrvIt(console, common, StandardRoutines());
}

}  // namespace krv
