// Runs users' regular expressions away from the page, where one that backtracks for minutes
// costs only this worker: the page ends it after a time limit.
import { answerRegexSearch, type RegexSearchRequest, type WorkerMemory } from './regexSearchProtocol';

interface WorkerScope {
  onmessage: ((event: MessageEvent<RegexSearchRequest>) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
const memory: WorkerMemory = { text: '' };

scope.onmessage = (event) => {
  const reply = answerRegexSearch(memory, event.data);
  scope.postMessage(reply, 'bounds' in reply ? [reply.bounds.buffer] : []);
};
