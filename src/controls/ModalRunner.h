// ModalRunner: how a window shows the windows it opens. By default each is
// run with QDialog::exec(); a test (or the screenshot driver) puts its own
// function in its place to fill in and press the opened window without a
// nested event loop.
//
// Any callable taking the dialog will do: one that returns the dialog's
// result, or one that returns nothing, in which case the result is what
// the dialog was closed with (QDialog::result(), Rejected when still open).
// Every window that opens others keeps one public member `showModal` of
// this type and hands it on to the windows it opens.
#pragma once

#include <QDialog>
#include <functional>
#include <type_traits>
#include <utility>

namespace arvo {

class ModalRunner {
public:
    ModalRunner() = default;

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, ModalRunner> && std::is_invocable_v<F&, QDialog&>)
    ModalRunner(F f) {  // NOLINT(google-explicit-constructor): assigned from lambdas
        if constexpr (std::is_void_v<std::invoke_result_t<F&, QDialog&>>)
            run_ = [f = std::move(f)](QDialog& d) mutable {
                f(d);
                return d.result();
            };
        else
            run_ = [f = std::move(f)](QDialog& d) mutable { return static_cast<int>(f(d)); };
    }

    // Shows the dialog; returns QDialog::Accepted, Rejected or the code
    // given to done().
    int operator()(QDialog& dialog) const { return run_ ? run_(dialog) : dialog.exec(); }

private:
    std::function<int(QDialog&)> run_;
};

}  // namespace arvo
