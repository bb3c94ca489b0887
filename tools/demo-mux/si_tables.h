// The PSI/SI tables of the demo band: the PAT and PMTs of a PLP's stream,
// its SDT, the network's NIT (one entry per PLP stream, with service list,
// T2 delivery system and logical channel number descriptors), TDT and TOT.
#ifndef TAVELLO_TOOLS_DEMO_MUX_SI_TABLES_H
#define TAVELLO_TOOLS_DEMO_MUX_SI_TABLES_H

#include "demo_band.h"
#include "local_time.h"
#include "streamkit/section_builder.h"

namespace tavello::demomux {

using streamkit::Bytes;

Bytes PatOf(const DemoPlp &plp);
Bytes PmtOf(const DemoService &service, uint16_t pcrPid);
Bytes SdtOf(const DemoBand &band, const DemoPlp &plp);
Bytes NitOf(const DemoBand &band);
Bytes TdtOf(int64_t utcSeconds);
// The UTC time and the local time offset of "DEU", with its next change.
Bytes TotOf(int64_t utcSeconds, const LocalClock &clock);

} // namespace tavello::demomux

#endif
