// Finalisation: the release steps of the start-up initialisation, run in
// reverse order by the exit sequence.  Each step is marked done before it
// runs, so an exit sequence started again by an error inside the first one
// never repeats a step.
#pragma once

namespace rtl {

void run_finalisation();

}  // namespace rtl
