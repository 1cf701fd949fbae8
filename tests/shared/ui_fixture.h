// A Ui on the console model with scripted keys, a set clock and plenty of
// free memory, configured as a colour text screen.
#pragma once

#include <memory>
#include <string>

#include "launcher/config_file.h"
#include "platform/console.h"
#include "shared/ui.h"

namespace krv::testing {

struct UiFixture {
  explicit UiFixture(std::string keys = {})
      : console(MakeScriptFrontEnd(std::move(keys)), std::make_unique<FixedClock>()),
        ui(console, config) {
    config.ProgramTitle = "KRV";
    config.ScreenType = 4;
    SetDefaultColours(config);
    SetScreenGeometry(config);
    ui.SetScreenMode(0);
    console.SetFreeMemoryForTest(1 << 24);
  }

  // Row r of the screen as text, trailing blanks kept.
  std::string Row(int r) const { return ui.ReadRow(r); }
  std::string Text(int r, int c, int n) const { return Row(r).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(n)); }

  DisplayConfig config;
  Console console;
  Ui ui;
};

}  // namespace krv::testing
