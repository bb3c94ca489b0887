// Test switches of the graph manager: make connections or removals of a
// class's filters fail, to reach the graph code's failure paths.
#ifndef TAVELLO_DSHOW_GRAPH_FAULTS_H
#define TAVELLO_DSHOW_GRAPH_FAULTS_H

#include "guid.h"

// While on, ConnectDirect fails with VFW_E_CANNOT_CONNECT when either pin
// belongs to a filter of class clsid.
void DS_SetConnectFailure(REFCLSID clsid, bool fail);
// While on, RemoveFilter of a filter of class clsid fails with E_FAIL and
// leaves it in the graph.
void DS_SetRemoveFailure(REFCLSID clsid, bool fail);
// Turns every switch of this file off.
void DS_ClearGraphFaults();

// What the graph manager asks.
bool DS_ConnectFails(REFCLSID clsid);
bool DS_RemoveFails(REFCLSID clsid);

#endif
