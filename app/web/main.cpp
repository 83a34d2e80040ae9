// The browser entry point: hands over to the page's frame loop, which outlives main.
#include "web/web_app.hpp"

int main() {
    app::web::runWebApp();
    return 0;
}
