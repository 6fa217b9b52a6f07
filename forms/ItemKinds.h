// The item kinds made outside the loader's own list (plots, tables, grids, OpenGL views) join it here.
// Called once where the program and the tests set up forms, before the first form is loaded.
#pragma once

void RegisterFormItemKinds();
