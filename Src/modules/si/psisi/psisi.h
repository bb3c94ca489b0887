// The PSI/SI module as one include.
#ifndef TAVELLO_SI_PSISI_H
#define TAVELLO_SI_PSISI_H

#include "psisi_context.h"
#include "psisi_parsers.h"
#include "psisi_tables.h"
#include "si/psisi_task.h"

#endif
