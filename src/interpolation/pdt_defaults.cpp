#include "interpolation/pdt_defaults.h"

namespace krv {

PdtDefaults InitialPdtDefaults() {
  PdtDefaults d;
  d(1) = {60, 10, 0.5f, 70, 12.5f};   // WWLP
  d(2) = {80, 15, 1.0f, 70, 12.5f};   // WWLS
  d(3) = {15, 3, 0.1f, 20, 5};        // WWSP
  d(4) = {100, 15, 1.0f, 70, 12.5f};  // GDLP
  d(5) = {120, 20, 1.0f, 70, 12.5f};  // GDLS
  d(6) = {15, 3, 0.05f, 20, 5};       // GDSP
  d(7) = {60, 10, 0.2f, 66.67f, 10};  // GDBP
  return d;
}

}  // namespace krv
