// The parameter program run by keys on the console model, over a common
// block laid out with the launcher's defaults and a few seismograms, as if
// the main menu had handed over with the key of an action.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/chain_common.h"
#include "common/helpers.h"
#include "mainmenu/chain_fixture.h"
#include "parameters/krvmen2.h"

namespace krv::testing {

// A folder of the temporary directory for this test process alone.
inline std::filesystem::path TestFolder(const std::string& stem) {
  return std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()));
}

// Seismogram i of a small set: P of the given type, data and a window.
inline void SetSeismogram(ChainCommon& c, int i, Pdt type, float azimuth) {
  Seismogram& s = c.seis(i);
  s.StationName = "st" + std::to_string(10 + i);
  s.StationTypeCode = type;
  s.PhaseCode = PdtIsP(Code(type)) ? Phase::P : Phase::SH;
  s.InstrumentCode = PdtIsGdsn(Code(type)) ? 4 : 1;
  s.InUse = true;
  s.Azimuth = azimuth;
  s.Distance = 50;
  s.TakeOffAngle = 0.4f;
  s.SampleInterval = 0.5f;
  s.DataPoints = 100;
  s.SynthPoints = 80;
  s.Po1 = 10;
  s.Po2 = 12;
  s.WindowLength = 40;
  s.SeismogramWeight = 1;
  s.Polarity = 1;
  s.Magnification = 1;
  s.Gain = 1;
  s.AmplitudeFactor = 1;
  if (i > c.data.StationCount) c.data.StationCount = i;
}

struct Men2Fixture : ChainFixture {
  Men2Fixture() {
    ChainCommon& c = *common;
    c.protocol.LauncherRan = true;
    c.protocol.ParamsChanged = true;
    c.data.IoPrefix = "test";
    c.data.InvHeader = "900614 740562 1176 12190 18 ocean";
  }
  ChainRun Key(char key, std::string keys) {
    common->protocol.LastMenuKey = static_cast<unsigned char>(key);
    return Run(RunKrvMen2, std::move(keys));
  }
};

}  // namespace krv::testing
