// The road while the terrain dissolve mask can cut it.
#define DISSOLVE
#include "road.frag"
