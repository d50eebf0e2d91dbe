#include "pages/DetailsPage.h"

void DetailsPage::loadPage() {}
