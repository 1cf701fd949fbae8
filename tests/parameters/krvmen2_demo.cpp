// A small program to look at the parameter program by hand, on a common
// block of 20 stations and three sources (a thrust, a strike-slip fault and
// a general tensor) as if the main menu had handed over:
//   krvmen2_demo KEY [tensor]
// KEY is the main-menu key (f spheres, c parameters, l stations, ...);
// "tensor" turns on moment-tensor mode. Not installed.
#include <cmath>
#include <cstdio>
#include <memory>

#include "common/chain_common.h"
#include "common/helpers.h"
#include "common/tensor.h"
#include "launcher/config_file.h"
#include "parameters/krvmen2.h"
#include "programs/run_program.h"

namespace {

using namespace krv;

// Stations 1 to 12 carry P and 13 to 20 SH, so both wave types have something to plot. Among the P
// stations every third one (3, 6, 9, 12) is GDLP and the rest are WWLP.
void SetStations(ChainCommon& c) {
  c.data.StationCount = 20;
  for (int i = 1; i <= 20; ++i) {
    Seismogram& s = c.seis(i);
    const bool p = i <= 12;
    // One letter for the tens and one digit for the units keep the names distinct and four
    // characters long: 9 gives STA9, 10 gives STB0, 20 gives STC0.
    s.StationName =
        std::string("ST") + static_cast<char>('A' + i / 10) + static_cast<char>('0' + i % 10);
    s.StationTypeCode = p ? (i % 3 == 0 ? Pdt::GDLP : Pdt::WWLP) : Pdt::WWLS;
    s.PhaseCode = p ? Phase::P : Phase::SH;
    s.InUse = true;
    // Steps of 137.5 degrees scatter the azimuths around the circle: 137.5, 275, then 412.5 - 360
    // = 52.5. The azimuth stays in degrees, while the take-off angle on the next line is stored in
    // radians.
    s.Azimuth = static_cast<float>(std::fmod(i * 137.5, 360.0));
    // The remainders take only two values, so P stations lie at 23 degrees (odd i) or 16 (even i),
    // and SH stations at 27 or 22.
    s.TakeOffAngle = static_cast<float>(FnRad(p ? 16 + (i * 7) % 14 : 22 + (i * 5) % 10));
    s.Distance = static_cast<float>(30 + (i * 11) % 60);
    s.SampleInterval = 0.5f;
    s.DataPoints = 200;
    s.SynthPoints = 120;
    s.Po1 = 10;
    s.Po2 = 12;
    s.WindowLength = 60;
    s.SeismogramWeight = 1;
    s.Polarity = 1;
  }
  // These flags must name the same types that the loop hands out; a type added there needs its
  // flag here.
  c.pdt(Code(Pdt::WWLP)).PdtPresent = true;
  c.pdt(Code(Pdt::GDLP)).PdtPresent = true;
  c.pdt(Code(Pdt::WWLS)).PdtPresent = true;
  c.data.HasLongPeriod = true;
}

// Sources 1 and 2 start from angles and get their tensor elements computed from them; source 3
// starts from the elements alone. The elements are filled whether or not tensor mode is on.
void SetSources(ChainCommon& c, bool tensor) {
  c.inversion.SourceCount = 3;
  c.inversion.MomentTensorMode = tensor;
  const double angles[2][3] = {{30, 40, 90}, {0, 90, 0}};
  for (int s = 1; s <= 2; ++s) {
    Source& src = c.sources(s);
    for (int k = 1; k <= 3; ++k)
      src.SourceParams(k) = static_cast<float>(FnRad(angles[s - 1][k - 1]));
    const double f = src.SourceParams(1), g = src.SourceParams(2), h = src.SourceParams(3);
    // Parameters 8 to 13 hold Mnn, Mee, Mdd, Mne, Mnd and Med of a unit double couple with strike
    // f, dip g and rake h in radians. For 30/40/90 the diagonal is about -0.246, -0.739 and 0.985,
    // which sums to zero; for 0/90/0 only Mne is left, at 1.
    src.SourceParams(8) =
        static_cast<float>(-(std::sin(g) * std::cos(h) * std::sin(2 * f) +
                             std::sin(2 * g) * std::sin(h) * std::pow(std::sin(f), 2)));
    src.SourceParams(9) =
        static_cast<float>(std::sin(g) * std::cos(h) * std::sin(2 * f) -
                           std::sin(2 * g) * std::sin(h) * std::pow(std::cos(f), 2));
    src.SourceParams(10) = static_cast<float>(std::sin(2 * g) * std::sin(h));
    src.SourceParams(11) =
        static_cast<float>(std::sin(g) * std::cos(h) * std::cos(2 * f) +
                           0.5 * std::sin(2 * g) * std::sin(h) * std::sin(2 * f));
    src.SourceParams(12) = static_cast<float>(
        -(std::cos(g) * std::cos(h) * std::cos(f) + std::cos(2 * g) * std::sin(h) * std::sin(f)));
    src.SourceParams(13) = static_cast<float>(
        -(std::cos(g) * std::cos(h) * std::sin(f) - std::cos(2 * g) * std::sin(h) * std::cos(f)));
    // The three elements of the time function sum to 1, as do the two of source 3.
    src.NTau = 3;
    src.Atau(1) = 0.25f;
    src.Atau(2) = 0.5f;
    src.Atau(3) = 0.25f;
    src.SourceParams(5) = static_cast<float>(4 * (s - 1));
  }
  Source& general = c.sources(3);
  // Same order as parameters 8 to 13 above, and again with a zero trace: -0.958 + 0.319 + 0.639 =
  // 0.
  const float m[6] = {-0.958f, 0.319f, 0.639f, 0.373f, -0.319f, 0.213f};
  for (int k = 0; k < 6; ++k) general.SourceParams(8 + k) = m[k];
  general.Moment = 4e18f;
  general.NTau = 2;
  general.Atau(1) = 0.5f;
  general.Atau(2) = 0.5f;
  general.SourceParams(5) = 9;
  (void)MechanismFromTensor(true, general);
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first character of the argument counts, so "focal" acts as f.
  const int key = argc > 1 ? argv[1][0] : 'f';
  const bool tensor = argc > 2 && std::string(argv[2]) == "tensor";
  return RunProgram([&](Console& console) {
    auto common = std::make_unique<ChainCommon>();
    ChainCommon& c = *common;
    // The defaults go in first, so that the settings made below stand over them.
    ApplyCommonDefaults(c);
    c.config.ProgramTitle = "KRV";
    c.config.ScreenType = 4;
    SetScreenGeometry(c.config);
    SetDefaultColours(c.config);
    // Without this mark the parameter program refuses to run and asks to be started from KRV.
    c.protocol.LauncherRan = true;
    c.protocol.ParamsChanged = true;
    c.protocol.LastMenuKey = key;
    c.data.IoPrefix = "demo";
    c.data.InvHeader = "900614 740562 1176 12190 18 demo";
    SetStations(c);
    SetSources(c, tensor);
    // The program that it names as next is dropped, so leaving the parameter program ends the demo
    // instead of opening the main menu.
    RunKrvMen2(console, c);
  });
}
