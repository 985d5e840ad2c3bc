#pragma once
// Exception types of the program. Every error the core raises is one of these; the message is
// Portuguese text meant for the user (the application-wide handler shows it).

#include <QString>
#include <stdexcept>

namespace tcero {

/// Base of every error raised by this program. what() gives the message in UTF-8.
class TceroError : public std::runtime_error {
public:
    explicit TceroError(const QString& mensagem);
    const QString& mensagem() const noexcept { return FMensagem; }

private:
    QString FMensagem;
};

/// A text that should be a date, a number or an integer is not one (the conversion error class).
class ConversionError : public TceroError {
public:
    using TceroError::TceroError;
};

/// A folder could not be created or a file could not be read or written.
class FileSystemError : public TceroError {
public:
    using TceroError::TceroError;
};

/// A memory access the program caught as an error (the access-violation class of the handler).
class AccessViolationError : public TceroError {
public:
    using TceroError::TceroError;
};

/// The user stopped the run: it ends quietly, without any message.
class AbortoSilencioso : public TceroError {
public:
    AbortoSilencioso() : TceroError(QString()) {}
};

/// The XML builder was called in an order that cannot produce a document.
class XmlBuilderError : public TceroError {
public:
    using TceroError::TceroError;
};

} // namespace tcero
