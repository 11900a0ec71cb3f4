// Builds without Qt D-Bus (Windows): the window runs as ever; the commands have nothing to
// talk to.
#include "commandline.h"
#include "remote.h"

void offerToSession(FrmStashbay &, Slots &) { }

int askRunningStashbay(const CommandLine &)
{
    return fail(u"this build has no D-Bus, which the commands need"_qs, ExitNotRunning);
}
