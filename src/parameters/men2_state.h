// What the parameter program sets up at its start and its menus share for
// the one action it runs.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"
#include "parameters/parameter_settings.h"

namespace krv {

struct Men2State {
  MechanismElements mechanism;
  // Per phase-data type: the factor of option 5 of the weighting menu.
  Array1<float, kMaxPdt> typeFactors;
};

}  // namespace krv
