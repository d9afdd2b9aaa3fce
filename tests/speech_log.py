"""A speech server for the Orca screen reader that makes no sound: it writes
each utterance Orca sends to speech as one line of JSON, at once, to the
file that $CHILDHOOD_SPEECH_LOG names. screen_reader_test.py has Orca load
it (by its module name, from the PYTHONPATH) in place of speech-dispatcher,
which hangs where there is no sound device."""
import json
import os

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    """Orca's speech server, every method a no-op but the three that speak."""

    _server = None

    @staticmethod
    def getFactoryName():
        return "speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        """The one server, opening the log the first time it is asked for."""
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def __init__(self):
        super().__init__()
        self.log = open(os.environ["CHILDHOOD_SPEECH_LOG"], "a", buffering=1, encoding="utf-8")

    def getInfo(self):
        return ["speech log", "speech log"]

    def getVoiceFamilies(self):
        return []

    def write(self, text):
        """Writes `text` to the log as a line of its own."""
        if text:
            self.log.write(json.dumps(str(text), ensure_ascii=False) + "\n")

    def speak(self, text=None, acss=None, interrupt=True):
        self.write(text)

    def speakCharacter(self, character, acss=None):
        self.write(character)

    def speakKeyEvent(self, event, acss=None):
        self.write(event.getKeyName())

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            self.write(context.utterance)
