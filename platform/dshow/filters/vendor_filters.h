// Registers our filters under the codec vendor's and the platform's class
// ids, so the playback graph creates them by class id.
#ifndef TAVELLO_DSHOW_FILTERS_VENDOR_FILTERS_H
#define TAVELLO_DSHOW_FILTERS_VENDOR_FILTERS_H

// The push demultiplexer, the four decoder classes, the video renderer
// under the Enhanced Video Renderer's, VMR-9's, VMR-7's and the default
// renderer's class ids, and the audio renderer under the DirectSound
// renderer's. Registering again replaces the creators.
void DS_RegisterVendorFilters();

#endif
