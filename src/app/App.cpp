#include "app/App.h"

App *App::s_instance = nullptr;

App::App()
{
    s_instance = this;
}

App::~App()
{
    if (s_instance == this)
        s_instance = nullptr;
}

App *App::instance()
{
    return s_instance;
}
