#pragma once
// Counts heap allocations made through the global operator new in this program (the benchmark
// executable replaces it; the libraries' allocations on Linux come through it too).

// Allocations made so far.
long AllocationCount();
