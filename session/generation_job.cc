#include "session/generation_job.h"
