// A Ui on the console model with scripted keys, a set clock and plenty of
// free memory, configured as a colour text screen.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"
#include "shared/ui.h"

namespace krv::testing {

struct UiFixture {
  explicit UiFixture(std::string keys = {})
      : console(MakeScriptFrontEnd(std::move(keys)), std::make_unique<FixedClock>()),
        ui(console, config) {
    config.ProgramTitle = "KRV";
    config.ScreenType = 4;
    config.XMax = 639;
    config.YMax = 479;
    config.AspectRatio = 1;
    const int pairs[6][2] = {{3, 0}, {14, 0}, {1, 3}, {10, 0}, {0, 4}, {0, 3}};
    for (int k = 1; k <= 6; ++k) {
      config.TextColours(1, k) = pairs[k - 1][0];
      config.TextColours(2, k) = pairs[k - 1][1];
    }
    ui.SetScreenMode(0);
    console.SetFreeMemoryForTest(1 << 24);
  }

  // Row r of the screen as text, trailing blanks kept.
  std::string Row(int r) const { return ui.ReadRow(r); }
  std::string Text(int r, int c, int n) const {
    return Row(r).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(n));
  }

  DisplayConfig config;
  Console console;
  Ui ui;
};

}  // namespace krv::testing
