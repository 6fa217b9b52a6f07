// The program: runs the start-up road from its own installation tree.
#include "ORVAApp.h"

int main() {
    CORVAApp app;
    return app.InitInstance();
}
