// Everything a filter or the graph code needs of the DirectShow-shaped layer.
#ifndef TAVELLO_DSHOW_DSHOW_H
#define TAVELLO_DSHOW_DSHOW_H

#include "base_filter.h"
#include "base_pin.h"
#include "class_factory.h"
#include "com_object.h"
#include "com_ptr.h"
#include "enumerators.h"
#include "graph_interfaces.h"
#include "input_pin.h"
#include "media_sample.h"
#include "media_type.h"
#include "mem_allocator.h"
#include "module_config.h"
#include "output_pin.h"
#include "renderer_interfaces.h"
#include "source.h"
#include "video_sink.h"

#endif
