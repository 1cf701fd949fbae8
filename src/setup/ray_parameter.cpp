/*
 * Looks up slowness in tables packed as text and interpolates it for a given distance and depth.
 * RayParameter picks the cell around the requested point, gets its four corners from
 * SlownessTableValue and blends them, then derives the take-off angle from the velocity at the
 * source. The tables are constant and the functions keep no state, so calls are independent of one
 * another. Editing the text demands care, since values are found purely by character position.
 */
#include "setup/ray_parameter.h"

#include <array>
#include <cmath>
#include <string_view>

#include "common/array1.h"
#include "common/helpers.h"

namespace krv {

namespace {

// Joined string 3 (2 (phase - 1) + (column - 1)) + block holds nodes
// 50 (block - 1) + 1 .. 50 block, four characters a node.
constexpr std::array<std::string_view, 24> kSlownessText = {
    // P, depth 0 km
    " 953 942 932 923 916 911 906 902 899 896 890 884 881 878 875 872 870 868 864 860 855 850 846 "
    "843 841",
    " 840 839 837 834 830 826 823 821 820 819 818 815 812 809 806 800 795 792 790 788 785 780 774 "
    "771 768",
    " 765 762 760 757 753 748 742 737 735 734 729 723 720 716 710 704 701 698 694 690 686 682 679 "
    "676 670",
    " 664 661 658 654 650 646 642 640 638 634 630 625 620 616 612 610 608 604 600 595 590 586 582 "
    "580 578",
    " 574 570 565 560 556 552 550 548 544 540 535 530 526 522 520 518 514 510 506 502 500 498 494 "
    "490 486",
    " 482 480 478 474 470 466 463 461 460 460 460 460 460 460 460 459 458 455 452 451 451 451 451 "
    "451 451",
    // P, depth 160 km
    " 935 928 921 914 910 906 900 894 891 888 884 880 875 870 865 860 856 852 850 848 845 842 841 "
    "840 839",
    " 837 834 830 826 823 821 820 819 817 814 810 806 802 800 798 794 790 786 782 780 778 774 770 "
    "766 762",
    " 760 758 754 750 745 740 736 732 730 727 723 718 711 705 702 700 698 695 690 684 681 678 674 "
    "670 665",
    " 660 656 652 650 648 644 640 635 630 625 620 616 612 610 608 604 600 596 592 590 588 584 580 "
    "575 570",
    " 566 562 560 558 554 550 546 542 540 538 534 530 525 520 515 510 506 502 500 498 494 490 486 "
    "482 480",
    " 478 475 472 471 470 469 468 465 462 460 458 456 454 455 456 455 454 455 456 455 454 454 454 "
    "454 454",
    // S, depth 0 km
    "1688167316591646163216191612160715991591158515781571156515611558155515521551155015481545154015"
    "341530",
    "1526152015141510150614991492148614801474146814611454145014461440143414301426142014141410140613"
    "991392",
    "1387138213791376137013641360135613501344134013361330132413211318131313071300129212861280127512"
    "701265",
    "1260125412481241123412301226121912121206120011951190118511801174116811601152114511381131112411"
    "201116",
    "110911021096109010851080107410681060105210461040103510301024101810101002 995 988 980 972 965 "
    "958 950",
    " 942 936 930 923 916 906 897 891 887 880 874 870 866 860 855 852 850 849 848 845 842 841 840 "
    "840 840",
    // S, depth 160 km
    "1663165016371625161616081599159015821575157115681565156115591556155015441541153815341530152615"
    "221519",
    "1515150915021496149014841478147114651461145814531447144014331427142214191416141014041400139613"
    "901384",
    "1380137613701364136013561350134413411338133313281321131513111308130312971290128212761270126512"
    "601255",
    "1250124512401235123012241218121012021196119011851180117411681160115211461140113511301124111811"
    "111104",
    "11001096108910821076107010651060105410481040103210261020101410081000 992 985 978 970 962 956 "
    "950 944",
    " 938 930 922 915 908 900 892 886 880 875 870 865 860 856 853 851 850 849 847 844 840 836 834 "
    "833 833",
};

// Skips characters that are not digits, so the leading blank of a three-digit entry is harmless: "
// 953" gives 953. A field of blanks would give 0.
int FieldValue(std::string_view field) {
  int value = 0;
  for (char c : field) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// For S, column 2 and node 26, block is 1, joined is 10 and position is 100, which selects array
// element 19 at offset 0. Its field 1515 gives about 0.1363 s/km.
float SlownessTableValue(int node, int column, RayPhase phase) {
  if (node < 1 || node > 150) IndexFault(node, 150);
  if (column < 1 || column > 2) IndexFault(column, 2);
  const int block = (node - 1) / 50 + 1;  // INT(node / 50.1) + 1
  const int joined = 3 * (2 * (static_cast<int>(phase) - 1) + (column - 1)) + block;
  const int position = ((node - 1) % 50) * 4;  // from 0 within the 200 characters
  // The 200 characters of a block are stored as two literals of 100. As 100 is a multiple of the
  // field width 4, no field straddles the two.
  const std::string_view half = kSlownessText[2 * static_cast<std::size_t>(joined - 1) +
                                              static_cast<std::size_t>(position / 100)];
  // One division removes both the table's factor of 100 and the 111.119 km in a degree.
  return static_cast<float>(FieldValue(half.substr(static_cast<std::size_t>(position % 100), 4)) /
                            11111.9);
}

Ray RayParameter(float depthKm, float distanceDeg, RayPhase phase, float sourceVp, float sourceVs) {
  // The upper limit is 149 and not 150 because node i + 1 is read as well. A distance of 60.25
  // degrees gives floor(120.5) - 49 = 71, the node at 60 degrees.
  const int i = static_cast<int>(FnClamp(std::floor(2.0 * distanceDeg) - 49.0, 1.0, 149.0));
  const double s11 = SlownessTableValue(i, 1, phase);
  // The other three corners are held as differences from s11, the form the bilinear expression
  // below expects; at x = y = 1 it reduces to s11 + s22.
  const double s21 = SlownessTableValue(i + 1, 1, phase) - s11;
  const double s12 = SlownessTableValue(i, 2, phase) - s11;
  const double s22 = SlownessTableValue(i + 1, 2, phase) - s11;
  // Position within the cell, 0.5 for 60.25 degrees. Outside the table i is held at the end cell
  // while x is not limited: 20 degrees gives x = -10 and extends the first cell linearly.
  const double x = 2.0 * distanceDeg - (i + 49);
  const double y = depthKm / 160.0;
  Ray ray;
  ray.Slowness = static_cast<float>(s11 + s21 * x + s12 * y + (s22 - s21 - s12) * x * y);
  // The angle is measured at the source, so the velocity has to be that of the phase leaving it.
  const float v = phase == RayPhase::P ? sourceVp : sourceVs;
  ray.TakeOffAngle = static_cast<float>(FnAsin(static_cast<double>(ray.Slowness) * v));
  return ray;
}

}  // namespace krv
