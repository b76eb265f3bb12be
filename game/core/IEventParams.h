// Marker of every event record. Records are small value types, copied on dispatch.
#pragma once

struct IEventParams {};
