#pragma once
// Heap allocations through operator new since the program started (the
// replacement lives in its own file so no call site sees it inlined).

long allocationCount();
