// Rows that must not compile: a command whose row does not say when it is possible would be enabled everywhere.
#include "outline/commandtable.h"
#include "outline/tarvoview.h"

#if TARVO_PROBE_CASE == 1
// No test at all.
const OutlineCommandRow kRow{.id = 1, .handler = &CTarvoView::OnBold, .step = StepRule::None()};
#elif TARVO_PROBE_CASE == 2
// A null test.
const OutlineCommandRow kRow{.id = 1, .handler = &CTarvoView::OnBold, .enabled = nullptr, .step = StepRule::None()};
#endif
