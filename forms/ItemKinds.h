// The item kinds made outside the loader's own list (tables, grids, OpenGL views, plots) join it here.
// Called once where the program and the tests set up forms, before the first form is loaded.
#pragma once

void RegisterFormItemKinds();
