// The trees while the terrain dissolve mask can cut them.
#define DISSOLVE
#include "tree.frag"
