// The texts of a plot page: the page label down the left edge, the
// mechanism of each source, the labels of the amplitude and time scales,
// and the width of a text on the paper of each plot language, so that
// titles can be centred. No I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/chain_common.h"
#include "plotting/letter_set.h"
#include "plotting/plot_file.h"

namespace krv::plot {

// "40/55/70/15/3.012E18": strike, dip and rake in whole degrees ("NA" for
// each without a double couple), the depth below sea level in km (whole
// kilometres from 1 km, else "0." and tenths), and the moment with three
// decimals and its power of ten. With more than one source the number of
// the source and ":" come first. A moment of 0 or less reads "0E0".
std::string MechText(const ChainCommon& common, int s);

// The .INV name without directory or extension, two blanks, the date
// ("mm-dd-yyyy"), a blank, each present type as name + "x" + its plot
// scale + " ", then " " + the mechanism of each source.
std::string BuildPageLabel(const ChainCommon& common, std::string_view date);

// The label of a 10 mm amplitude bar whose amplitude is `value`: value x
// 10000 in its shortest text after a blank; from 10 up its whole part, below
// 10 at most five characters from the one before the decimal point.
std::string AmplitudeScaleText(double value);

// How wide a text is written, in mm of the page. The screen draws the
// letter set; PostScript names Courier and Times-Roman at 1.5 times the
// size; the plotters' labels advance 1.5 times their character width; the
// PLOTCALL sets are taken as wide as the letter set.
double TextWidth(std::optional<PlotLanguage> language, const LetterSet* letters, int font,
                 std::string_view text, double size);

}  // namespace krv::plot
