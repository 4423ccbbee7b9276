#pragma once
// The placement rules are pure geometry shared with the generator and the authoring tool, so
// they live in the puzzle layer; board code may keep including them from here.

#include "puzzle/placement.h"
