#include "kit-ui/settings/ZuvaAIModelCatalog.h"

// The interface has no code of its own; this file gives moc a source beside the header.
