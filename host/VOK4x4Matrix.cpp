// The matrix is header-only (VOK4x4Matrix.h); this unit gives the exported class one home for
// its virtual table and out-of-line copies of its members.
#include "VOK4x4Matrix.h"
