#pragma once
// Lets the reports a run has queued leave before a short-lived process ends:
// the task queue's pending requests (the boot report among them) and the
// client logger's records. On a phone the process outlives them; a desktop
// run of a few frames does not.

// Waits at most `timeoutMs` in all. True when everything got out in time.
bool finishPendingReports(int timeoutMs);
