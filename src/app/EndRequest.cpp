#include "app/EndRequest.h"

#include <exception>
#include <utility>

namespace
{

EndRequest *s_program = nullptr;
EndRequest::Taker *s_innermost = nullptr;

} // namespace

EndRequest::EndRequest()
{
    if (!s_program)
        s_program = this;
}

EndRequest::~EndRequest()
{
    if (s_program == this)
        s_program = nullptr;
}

void EndRequest::ask()
{
    if (!s_program)
        return;
    s_program->m_asked = true;
    if (s_innermost)
        s_innermost->take();
}

bool EndRequest::asked()
{
    return s_program && s_program->m_asked;
}

EndRequest::Taker::Taker(std::function<void()> takeUp)
    : m_take(std::move(takeUp)), m_outer(std::exchange(s_innermost, this))
{
    // Its loop is not running yet: the end asked already is taken up once it does, as one asked then would be.
    if (asked())
        QMetaObject::invokeMethod(
            &m_turns,
            [this] {
                if (s_innermost == this)
                    take();
            },
            Qt::QueuedConnection);
}

EndRequest::Taker::~Taker()
{
    if (s_innermost == this)
        s_innermost = m_outer;
}

void EndRequest::Taker::take()
{
    // Called from the event loop, which nothing may leave.
    try {
        m_take();
    } catch (const std::exception &e) {
        qWarning("The program's end could not be taken up: %s", e.what());
    } catch (...) {
        qWarning("The program's end could not be taken up");
    }
}
