#pragma once

class QWidget;

// SIGTERM and SIGINT (a session ending, Ctrl+C in the terminal that started the wallet) close the
// main window as the user would, so the program ends through its normal teardown with status 0.
//
// holdTerminationSignals() is called first thing: a signal that arrives while the window is still
// being built waits until closeOnTerminationSignals() takes it over, just before the event loop.
void holdTerminationSignals();
void closeOnTerminationSignals(QWidget *window);
