// The world map's stand-in until the map is built: it fades in with the map's
// music and goes straight back to the title.
#pragma once

void RegisterWorldMapStandIn();
