// ArvoInventory: the desktop program.
#include "gui/ArvoApplication.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "platform/Engine.h"
#include "platform/gui/GuiFrontend.h"

int main(int argc, char** argv) {
    arvo::ArvoApplication app(argc, argv);
    arvo::transferDir();  // the polling packages' transfer folder must exist
    arvo::GuiFrontend ui;
    arvo::setFrontend(&ui);
    int rc;
    {
        arvo::TfrmArvoInventoryMain w;
        w.show();
        rc = app.exec();
    }
    arvo::setFrontend(nullptr);
    return rc;
}
