/*
 * Looks up the last main-menu key in a table and runs the action found there, then returns control
 * to KrvMen1. The actions are thin wrappers that give screens of differing parameters one
 * signature, so that a plain function pointer can hold each. The state is built anew on every run
 * and is handed on by the parameter menu's wrapper alone.
 */
#include "parameters/krvmen2.h"

#include <span>

#include "parameters/men2_state.h"
#include "parameters/output_screens.h"
#include "parameters/parameter_menu.h"
#include "parameters/response_screen.h"
#include "parameters/sphere_screen.h"
#include "parameters/station_menu.h"
#include "shared/ui.h"

namespace krv {
namespace {

struct Action {
  int key;
  void (*run)(Ui&, ChainCommon&, Men2State&);
};

void Summary(Ui& ui, ChainCommon& c, Men2State&) { WriteSolutionSummary(ui, c); }
void ArrivalTimes(Ui& ui, ChainCommon& c, Men2State&) { WriteArrivalTimeFile(ui, c); }
void Parameters(Ui& ui, ChainCommon& c, Men2State& state) {
  InversionParameterMenu(ui, c, state);
  c.protocol.ParamsChanged = true;  // shown, whether or not anything changed
}
void InvOutput(Ui& ui, ChainCommon& c, Men2State&) { WriteSyntheticInvFile(ui, c); }
void Spheres(Ui& ui, ChainCommon& c, Men2State&) { PlotFocalSpheres(ui, c); }
void Stations(Ui& ui, ChainCommon& c, Men2State&) { StationDataMenu(ui, c); }
void Responses(Ui& ui, ChainCommon& c, Men2State&) { ViewResponseFunctions(ui, c); }

// Keys must stay distinct: the loop in RunKrvMen2 does not stop at a match, so a repeated key
// would run both actions.
constexpr Action kActions[] = {
    {'a', Summary}, {'b', ArrivalTimes}, {'c', Parameters}, {'d', InvOutput},
    {'f', Spheres}, {'l', Stations},     {'v', Responses},
};

}  // namespace

ChainProgram RunKrvMen2(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  if (!common.protocol.LauncherRan) ui.RequireLauncher();
  Men2State state;
  state.mechanism = MechanismElementsOf(common.inversion.MomentTensorMode);
  // Set before the dispatch, because the parameter menu receives this state as its starting point.
  state.typeFactors.Fill(1);  // a type not asked about keeps its weights
  for (const Action& action : kActions) {
    if (action.key == common.protocol.LastMenuKey) action.run(ui, common, state);
  }
  return ChainProgram::KrvMen1;
}

}  // namespace krv
